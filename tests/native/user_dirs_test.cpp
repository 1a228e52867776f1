// The Documents folder from ~/.config/user-dirs.dirs, read as the shell that sources it would.
#ifndef _WIN32
#include <gtest/gtest.h>

#include "platform/folders.hpp"
#include "test_support.hpp"

namespace hourloom::testing {
namespace {

TEST(UserDirs, TheDocumentsFolderIsReadAsTheShellSourcesTheFile) {
    struct Case {
        const char* content;
        const char* documents;  // below the home folder when relative; nullptr: not configured
    };
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"/srv/ablage\"", "/srv/ablage"},
        // The last assignment wins, as when the shell runs them one after the other.
        {"XDG_DOCUMENTS_DIR=\"$HOME/alt\"\nXDG_DOCUMENTS_DIR=\"$HOME/neu\"\n", "neu"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/alt\"\nXDG_DOCUMENTS_DIR=\"$HOME/\"\n", nullptr},
        // Line ends, blanks and comments.
        {"# written by xdg-user-dirs-update\r\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\r\n", "Dokumente"},
        {"  XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\" \t\n", "Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"  # mein Ordner\n", "Dokumente"},
        {"#XDG_DOCUMENTS_DIR=\"$HOME/aus\"\nXDG_DOWNLOAD_DIR=\"$HOME/x\"\n", nullptr},
        // Escapes inside double quotes; other backslashes stay.
        {"XDG_DOCUMENTS_DIR=\"$HOME/Sag \\\"Hallo\\\" \\\\ \\$x \\a\"\n", "Sag \"Hallo\" \\ $x \\a"},
        // $HOME only as the whole first component; other expansions are not followed.
        {"XDG_DOCUMENTS_DIR=\"$HOMEX/docs\"\n", nullptr},
        {"XDG_DOCUMENTS_DIR=\"$HOME/$USER\"\n", nullptr},
        {"XDG_DOCUMENTS_DIR=\"/a/`id`\"\n", nullptr},
        {"XDG_DOCUMENTS_DIR=\"\\$HOME/docs\"\n", nullptr},
        {"XDG_DOCUMENTS_DIR=\"$HOME//docs\"\n", "docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", nullptr},
        {"XDG_DOCUMENTS_DIR=\"relativ\"\n", nullptr},
        {"XDG_DOCUMENTS_DIR=\"$HOME/docs\" x\n", nullptr},
        {"XDG_DOCUMENTS_DIR=\"$HOME/docs\n", nullptr},
        {"XDG_DOCUMENTS_DIR= \"$HOME/docs\"\n", nullptr},
    };
    for (const Case& c : cases) {
        ScratchHome home(/*with_documents=*/false);
        write_file(home.home() / "config" / "user-dirs.dirs", c.content);
        auto documents = platform::documents_dir();
        if (c.documents == nullptr) {
            EXPECT_FALSE(documents.ok()) << c.content << " gave " << documents.value();
        } else {
            ASSERT_TRUE(documents.ok()) << c.content;
            EXPECT_EQ(*documents, home.home() / c.documents) << c.content;
        }
    }
}

}  // namespace
}  // namespace hourloom::testing
#endif
