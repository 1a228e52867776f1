// Stand-in for msiexec.exe: writes the arguments it was started with, one per line as UTF-8, to
// the file that HOURLOOM_FAKE_MSIEXEC_RECORD names (written beside it first, then renamed, so a
// reader never sees half of it).
// windows.h first: the other Windows headers build on its types.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    return out;
}

}  // namespace

int main() {
    wchar_t record[4096];
    DWORD length = ::GetEnvironmentVariableW(L"HOURLOOM_FAKE_MSIEXEC_RECORD", record, 4096);
    if (length == 0 || length >= 4096) return 2;
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr) return 3;
    std::string text;
    for (int i = 1; i < count; ++i) text += utf8(arguments[i]) + "\n";
    ::LocalFree(arguments);

    std::wstring partial = std::wstring(record) + L".partial";
    HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 4;
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    return ::MoveFileExW(partial.c_str(), record, MOVEFILE_REPLACE_EXISTING) ? 0 : 5;
}
