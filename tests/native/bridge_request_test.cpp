// The page bridge's request and reply mapping: the wire form the injected script sends, how a
// request reaches the dispatcher, and the arguments of the extension operations.
#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

#include "app/dispatcher.hpp"
#include "base/identity.hpp"
#include "bridge/base64.hpp"
#include "bridge/bridge_request.hpp"
#include "bridge/extension_args.hpp"
#include "test_support.hpp"

namespace hourloom::bridge {
namespace {

// The token parse_bridge_request is given. A request passes only if its "token" member is this
// exact 32-character text.
constexpr const char* token = "0123456789abcdef0123456789abcdef";

// Parses a request that must be valid. A refusal becomes an exception carrying the error text, so
// the failing test shows the reason.
BridgeRequest parsed(const std::string& text) {
    auto request = parse_bridge_request(text, token);
    if (!request) throw std::runtime_error(request.error());
    return std::move(request).value();
}

// Puts the correct token first, then the given members. For example, the members "cmd":"x" give
// {"token":"0123…","cmd":"x"}.
std::string request_text(const std::string& members) {
    return std::string(R"({"token":")") + token + "\"," + members + "}";
}

// A request carries either "args", kept as JSON exactly as sent, or "bytes", base64 decoded into
// an ipc::Bytes body. It may also carry string headers. A request without "args" gets an empty
// JSON object as its body.
TEST(ShellBridgeRequest, NamedArgumentsByteBodiesAndHeaders) {
    // The whole value of "args" becomes the body. Its nested "args" object stays inside it and is
    // not unwrapped.
    BridgeRequest named = parsed(request_text(R"("cmd":"set_db_path","args":{"args":{"new_path":"D:\\x.sqlite3"}})"));
    EXPECT_EQ(named.request.command, "set_db_path");
    ASSERT_TRUE(std::holds_alternative<ipc::Json>(named.request.body));
    EXPECT_EQ(std::get<ipc::Json>(named.request.body), ipc::Json::parse(R"({"args":{"new_path":"D:\\x.sqlite3"}})"));
    EXPECT_TRUE(named.headers.empty());

    BridgeRequest no_args = parsed(request_text(R"("cmd":"get_app_version")"));
    EXPECT_EQ(std::get<ipc::Json>(no_args.request.body), ipc::Json::object());

    // Header values stay percent-encoded at this step. Decoding them is left to
    // read_write_file_args.
    BridgeRequest bytes = parsed(request_text(R"("cmd":"fs|write_text_file","bytes":"77u/YTtiCg==","headers":{"path":"%2Ftmp%2Fa.csv"})"));
    ASSERT_TRUE(std::holds_alternative<ipc::Bytes>(bytes.request.body));
    EXPECT_EQ(std::get<ipc::Bytes>(bytes.request.body), (ipc::Bytes{0xEF, 0xBB, 0xBF, 'a', ';', 'b', '\n'}));
    EXPECT_EQ(bytes.headers.at("path"), "%2Ftmp%2Fa.csv");

    // An empty base64 string is a valid, empty byte body. It differs from a request with no body
    // at all, which gets an empty JSON object.
    BridgeRequest empty_body = parsed(request_text(R"("cmd":"x","bytes":"")"));
    EXPECT_TRUE(std::get<ipc::Bytes>(empty_body.request.body).empty());
}

// Each case checks the exact error text, not just the refusal. A non-object is refused before any
// token check. A missing token, a non-string token or a wrong token all give the same error, so a
// reply tells nothing about what was wrong.
TEST(ShellBridgeRequest, MalformedRequestsAreRefused) {
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"not json", "invalid bridge request: not a JSON object"},
        {"[1]", "invalid bridge request: not a JSON object"},
        {R"({"cmd":"get_app_version","args":{}})", "the request did not come from the program's page"},
        {R"({"token":"guess","cmd":"get_app_version"})", "the request did not come from the program's page"},
        {R"({"token":7,"cmd":"get_app_version"})", "the request did not come from the program's page"},
        // The whole token counts, not its length: one digit off, or another token of the same length.
        {R"({"token":"0123456789abcdef0123456789abcdee","cmd":"get_app_version"})",
         "the request did not come from the program's page"},
        {R"({"token":"fedcba9876543210fedcba9876543210","cmd":"get_app_version"})",
         "the request did not come from the program's page"},
        {R"({"token":"0123456789abcdef0123456789abcdef0","cmd":"get_app_version"})",
         "the request did not come from the program's page"},
        {request_text(R"("args":{})"), "invalid bridge request: no command name"},
        {request_text(R"("cmd":5)"), "invalid bridge request: no command name"},
        {request_text(R"("cmd":"x","args":{},"bytes":"")"), "invalid bridge request: both arguments and a byte body"},
        {request_text(R"("cmd":"x","bytes":"***")"), "invalid bridge request: the byte body is not base64"},
        {request_text(R"("cmd":"x","bytes":[1,2])"), "invalid bridge request: the byte body is not base64"},
        {request_text(R"("cmd":"x","headers":"path")"), "invalid bridge request: the headers are not an object"},
        {request_text(R"("cmd":"x","headers":{"path":1})"), "invalid bridge request: the header path is not a text"},
    };
    // ASSERT_FALSE ends the test at the first case that is accepted, so error() is never called on
    // a successful result.
    for (const Case& c : cases) {
        auto request = parse_bridge_request(c.text, token);
        ASSERT_FALSE(request.ok()) << c.text;
        EXPECT_EQ(request.error(), c.error) << c.text;
    }
}

// The ok envelope inserts reply text that is already JSON verbatim, so "8.0" is not reformatted.
// The error envelope escapes its text as a JSON string instead.
TEST(ShellBridgeReply, EnvelopesCarryTheReplyOrTheExactText) {
    EXPECT_EQ(ok_envelope("null"), R"({"ok":null})");
    EXPECT_EQ(ok_envelope(R"({"db_path":"C:\\x","n":8.0})"), R"({"ok":{"db_path":"C:\\x","n":8.0}})");
    EXPECT_EQ(error_envelope("Fehler: \"a\"\nb"), R"({"err":"Fehler: \"a\"\nb"})");
    EXPECT_EQ(reply_envelope(ipc::Reply::failure("Command x not found")), R"({"err":"Command x not found"})");
    EXPECT_EQ(reply_envelope(ipc::Reply::json("true")), R"({"ok":true})");
    // Every envelope is one JSON document whose member holds the text unchanged.
    const std::string text = "Zeile 1\r\n\t\"Ä\" \\ \u2028 \x01";
    EXPECT_EQ(ipc::Json::parse(error_envelope(text))["err"], text);
}

// Sends a parsed bridge request through run_program_command with the app's dispatcher and the
// fixture's context. It returns the envelope text the page would receive.
class ShellBridgeDispatch : public testing::CommandFixture {
protected:
    std::string answer(const std::string& members) {
        BridgeRequest request = parsed(request_text(members));
        return reply_envelope(run_program_command(&app::dispatch_command, context, request.request));
    }
};

TEST_F(ShellBridgeDispatch, ProgramCommandsReachTheDispatcher) {
    // Named arguments reach the greet command, and the version reply is the text of
    // identity::version.
    EXPECT_EQ(answer(R"("cmd":"greet","args":{"name":"Welt"})"), R"({"ok":"Hallo, Welt!"})");
    EXPECT_EQ(answer(R"("cmd":"get_app_version","args":{})"), R"({"ok":")" + std::string(identity::version) + R"("})");
    // An unknown command and a missing key both come back as error envelopes, never as exceptions.
    EXPECT_EQ(answer(R"("cmd":"nope","args":{})"), R"({"err":"Command nope not found"})");
    EXPECT_EQ(answer(R"("cmd":"greet","args":{})"),
              R"({"err":"invalid args `name` for command `greet`: command greet missing required key name"})");
    // A raw byte body arrives as bytes, not as JSON.
    EXPECT_EQ(answer(R"("cmd":"greet","bytes":"V2VsdA==")"),
              R"({"err":"invalid args `name` for command `greet`: command greet expected a value for key name but the IPC call used a bytes payload"})");
}

// The command host reads its lines with the window's parser and answers with its envelope, so a
// line is taken or refused exactly as the page's request would be; the host asks for no token.
TEST(CommandHostRequest, LinesAreParsedAndAnsweredAsTheBridgeDoes) {
    testing::ScratchHome home;
    testing::ScratchDir dir;
    // Each pair holds an input line and the exact reply expected for it. The second line's token
    // is accepted as it stands, since the host checks none.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"cmd":"greet","args":{"name":"Welt"}})", R"({"ok":"Hallo, Welt!"})"},
        {R"({"cmd":"greet","args":{"name":"Welt"},"token":"anything"})", R"({"ok":"Hallo, Welt!"})"},
        // Both bodies at once: refused, neither wins.
        {R"({"cmd":"greet","args":{"name":"Welt"},"bytes":"V2VsdA=="})",
         R"({"err":"invalid bridge request: both arguments and a byte body"})"},
        {R"({"cmd":"greet","bytes":"V2VsdA==","args":{}})",
         R"({"err":"invalid bridge request: both arguments and a byte body"})"},
        {R"({"cmd":"greet","bytes":"V2VsdA=="})",
         R"({"err":"invalid args `name` for command `greet`: command greet expected a value for key name but the IPC call used a bytes payload"})"},
        {"not json", R"({"err":"invalid bridge request: not a JSON object"})"},
        {R"({"args":{}})", R"({"err":"invalid bridge request: no command name"})"},
        {R"({"cmd":"greet","bytes":"***"})", R"({"err":"invalid bridge request: the byte body is not base64"})"},
        {R"({"cmd":"greet","headers":[]})", R"({"err":"invalid bridge request: the headers are not an object"})"},
        {R"({"cmd":"nope"})", R"({"err":"Command nope not found"})"},
    };
    std::vector<std::string> lines;
    lines.reserve(cases.size());
    for (const auto& c : cases) lines.push_back(c.first);
    // All lines are sent together, and the replies are matched to the inputs by position.
    const std::vector<std::string> replies = testing::run_ipc(dir, lines);
    ASSERT_EQ(replies.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(replies[i], cases[i].second) << cases[i].first;
}

// parse_request_object and read_request are the steps without a token. Requests that carry no
// token still pass them, while the same body rules apply.
TEST(CommandHostRequest, TheSharedStepsNeedNoToken) {
    auto message = parse_request_object(R"({"cmd":"x","args":{"a":1},"bytes":""})");
    ASSERT_TRUE(message.ok());
    // read_request refuses "args" together with "bytes", even when the bytes string is empty.
    auto both = read_request(std::move(message).value());
    ASSERT_FALSE(both.ok());
    EXPECT_EQ(both.error(), "invalid bridge request: both arguments and a byte body");

    auto named = read_request(ipc::Json::parse(R"({"cmd":"x","args":{"a":1}})"));
    ASSERT_TRUE(named.ok()) << named.error();
    EXPECT_EQ(std::get<ipc::Json>(named->request.body), ipc::Json::parse(R"({"a":1})"));
}

// Builds a request whose JSON body is parsed from args, for the extension readers that take a
// plain ipc::Request.
ipc::Request request_with(const char* command, const char* args) { return ipc::Request{command, ipc::Json::parse(args)}; }

// For message and confirm dialogs, "message" is required. Title and button labels are optional.
// "kind" defaults to info, and "destructive" defaults to false.
TEST(ShellExtensionArgs, MessageAndQuestionDialogs) {
    auto full = read_message_dialog_args(request_with(
        "dialog|confirm",
        R"({"message":"Löschen?","title":"Hourloom","kind":"warning","okButtonLabel":"Ja","cancelButtonLabel":"Nein","destructive":true})"));
    ASSERT_TRUE(full.ok()) << full.error();
    EXPECT_EQ(full->message, "Löschen?");
    EXPECT_EQ(full->title, "Hourloom");
    EXPECT_EQ(full->kind, DialogKind::warning);
    EXPECT_EQ(full->ok_label, "Ja");
    EXPECT_EQ(full->cancel_label, "Nein");
    EXPECT_TRUE(full->destructive);

    // A title given as null reads as absent, just like an omitted one.
    auto bare = read_message_dialog_args(request_with("dialog|message", R"({"message":"a","title":null})"));
    ASSERT_TRUE(bare.ok()) << bare.error();
    EXPECT_FALSE(bare->title.has_value());
    EXPECT_EQ(bare->kind, DialogKind::info);
    EXPECT_FALSE(bare->ok_label.has_value());
    EXPECT_FALSE(bare->destructive);
    // Both false and null must leave destructive false.
    for (const char* safe : {R"({"message":"a","destructive":false})", R"({"message":"a","destructive":null})"}) {
        auto question = read_message_dialog_args(request_with("dialog|confirm", safe));
        ASSERT_TRUE(question.ok()) << question.error();
        EXPECT_FALSE(question->destructive) << safe;
    }

    // Each error names the key and the command, then the mismatch. An unknown kind lists the
    // allowed variants: info, warning and error.
    struct Case {
        const char* args;
        const char* error;
    } cases[] = {
        {"{}", "invalid args `message` for command `dialog|message`: command dialog|message missing required key message"},
        {R"({"message":1})", "invalid args `message` for command `dialog|message`: invalid type: integer `1`, expected a string"},
        {R"({"message":"a","title":5})", "invalid args `title` for command `dialog|message`: invalid type: integer `5`, expected a string"},
        {R"({"message":"a","kind":"fatal"})", "invalid args `kind` for command `dialog|message`: unknown variant `fatal`, expected one of `info`, `warning`, `error`"},
        {R"({"message":"a","okButtonLabel":[]})", "invalid args `okButtonLabel` for command `dialog|message`: invalid type: sequence, expected a string"},
        {R"({"message":"a","destructive":"ja"})", "invalid args `destructive` for command `dialog|message`: invalid type: string \"ja\", expected a boolean"},
    };
    for (const Case& c : cases) {
        auto args = read_message_dialog_args(request_with("dialog|message", c.args));
        ASSERT_FALSE(args.ok()) << c.args;
        EXPECT_EQ(args.error(), c.error);
    }
}

// File dialog arguments sit in a required "options" object. Inside it every field is optional, but
// each filter needs a name and a list of string extensions.
TEST(ShellExtensionArgs, FileDialogOptions) {
    auto save = read_file_dialog_args(request_with(
        "dialog|save",
        R"({"options":{"title":"Datenbank speichern/auswählen …","defaultPath":"hourloom.sqlite3","filters":[{"name":"SQLite DB","extensions":["sqlite3","db","sqlite"]}]}})"));
    ASSERT_TRUE(save.ok()) << save.error();
    EXPECT_EQ(save->title, "Datenbank speichern/auswählen …");
    EXPECT_EQ(save->default_path, "hourloom.sqlite3");
    // ASSERT_EQ stops the test before filters[0] is read from an empty list.
    ASSERT_EQ(save->filters.size(), 1u);
    EXPECT_EQ(save->filters[0].name, "SQLite DB");
    EXPECT_EQ(save->filters[0].extensions, (std::vector<std::string>{"sqlite3", "db", "sqlite"}));

    auto empty = read_file_dialog_args(request_with("dialog|save", R"({"options":{}})"));
    ASSERT_TRUE(empty.ok());
    EXPECT_FALSE(empty->title.has_value());
    EXPECT_TRUE(empty->filters.empty());

    // multiple is read as true, and the directory flag is accepted beside it.
    auto open = read_file_dialog_args(request_with("dialog|open", R"({"options":{"multiple":true,"directory":false}})"));
    ASSERT_TRUE(open.ok());
    EXPECT_TRUE(open->multiple);

    struct Case {
        const char* args;
        const char* error;
    } cases[] = {
        {"{}", "invalid args `options` for command `dialog|save`: command dialog|save missing required key options"},
        {R"({"options":"x"})", "invalid args `options` for command `dialog|save`: invalid type: string \"x\", expected struct DialogOptions"},
        {R"({"options":{"filters":[{"name":"CSV"}]}})", "invalid args `options` for command `dialog|save`: missing field `extensions`"},
        {R"({"options":{"filters":[{"name":"CSV","extensions":[1]}]}})", "invalid args `options` for command `dialog|save`: invalid type: integer `1`, expected a string"},
    };
    for (const Case& c : cases) {
        auto args = read_file_dialog_args(request_with("dialog|save", c.args));
        ASSERT_FALSE(args.ok()) << c.args;
        EXPECT_EQ(args.error(), c.error);
    }
}

TEST(ShellExtensionArgs, OpenerArguments) {
    // The url is kept exactly as sent, so a mailto address passes through unchanged, and "with"
    // stays empty when omitted.
    auto url = read_open_url_args(request_with("opener|open_url", R"({"url":"mailto:a@b.c"})"));
    ASSERT_TRUE(url.ok());
    EXPECT_EQ(url->url, "mailto:a@b.c");
    EXPECT_FALSE(url->with.has_value());
    auto with = read_open_url_args(request_with("opener|open_url", R"({"url":"https://x","with":"firefox"})"));
    ASSERT_TRUE(with.ok());
    EXPECT_EQ(with->with, "firefox");
    auto missing = read_open_url_args(request_with("opener|open_url", "{}"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "invalid args `url` for command `opener|open_url`: command opener|open_url missing required key url");
    // A reveal request whose path is null is refused.
    EXPECT_FALSE(read_reveal_args(request_with("opener|reveal", R"({"path":null})")).ok());
}

// The file's content comes only from a byte body. The target path comes from the percent-encoded
// "path" header and is decoded to text: "%2F" becomes "/", "%20" a space, and "%C3%A4" the letter
// ä.
TEST(ShellExtensionArgs, WriteTextFileTakesBytesAndTheEncodedPath) {
    // The zero byte in the body checks that the content is kept as raw bytes, not cut off at the
    // zero.
    BridgeRequest request{ipc::Request{"fs|write_text_file", ipc::Bytes{'a', 0, 'b'}},
                          {{"path", "%2Fhome%2Fa%20b%2Flohnkosten%C3%A4.csv"}}};
    auto args = read_write_file_args(request);
    ASSERT_TRUE(args.ok()) << args.error();
    EXPECT_EQ(args->path, "/home/a b/lohnkostenä.csv");
    EXPECT_EQ(args->contents, (std::vector<std::uint8_t>{'a', 0, 'b'}));

    // A JSON body is refused even though a path header is present.
    BridgeRequest json_body{ipc::Request{"fs|write_text_file", ipc::Json::parse(R"({"data":"x"})")}, {{"path", "x"}}};
    EXPECT_EQ(read_write_file_args(json_body).error(),
              "invalid args `contents` for command `fs|write_text_file`: the file's content must be sent as a byte body");
    BridgeRequest no_path{ipc::Request{"fs|write_text_file", ipc::Bytes{}}, {}};
    EXPECT_EQ(read_write_file_args(no_path).error(),
              "invalid args `path` for command `fs|write_text_file`: missing header path");
    // "%2" lacks a second hex digit, so decoding fails and the header is reported as not
    // percent-encoded.
    BridgeRequest bad_escape{ipc::Request{"fs|write_text_file", ipc::Bytes{}}, {{"path", "%2"}}};
    EXPECT_EQ(read_write_file_args(bad_escape).error(),
              "invalid args `path` for command `fs|write_text_file`: the header path is not percent-encoded text");
}

// Each "%" followed by two hex digits, in either case, becomes one byte, and other characters pass
// unchanged. For example, "%e2%82%ac" becomes the three bytes of "€". A "%" without two hex digits
// after it yields no value.
TEST(ShellExtensionArgs, PercentDecoding) {
    EXPECT_EQ(percent_decode("C%3A%5CUsers%5Ca.csv"), "C:\\Users\\a.csv");
    EXPECT_EQ(percent_decode("plain"), "plain");
    EXPECT_EQ(percent_decode("%e2%82%ac"), "€");
    EXPECT_EQ(percent_decode(""), "");
    for (const char* malformed : {"%", "%4", "%zz", "a%2"}) EXPECT_FALSE(percent_decode(malformed).has_value()) << malformed;
}

// Padded base64: one byte encodes to two characters plus "==", two bytes to three plus "=", and
// three bytes to four with no padding.
TEST(ShellBase64, RoundTripAndRejection) {
    EXPECT_EQ(encode_base64(std::vector<std::uint8_t>{}), "");
    EXPECT_EQ(encode_base64(std::vector<std::uint8_t>{'f'}), "Zg==");
    EXPECT_EQ(encode_base64(std::vector<std::uint8_t>{'f', 'o'}), "Zm8=");
    EXPECT_EQ(encode_base64(std::vector<std::uint8_t>{'f', 'o', 'o'}), "Zm9v");
    // Every byte value from 0 to 255 must survive encoding and decoding.
    std::vector<std::uint8_t> all(256);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(decode_base64(encode_base64(all)), all);
    // Each of these is refused: a lone character that cannot form a group, a "!" outside the
    // alphabet, and a space, which is not skipped.
    for (const char* bad : {"Z", "Zm9v!", "Zm 9v"}) EXPECT_FALSE(decode_base64(bad).has_value()) << bad;
}

}  // namespace
}  // namespace hourloom::bridge
