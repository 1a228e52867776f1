#pragma once
// The answer the page waits for: one call of the bridge, resolved or rejected exactly once, now or
// later (a dialog answers when the user closes it). The answer's envelope travels as the plain text
// WebKit carries for a rejection, which the bridge script reads back (see scripts/bridge.js): a
// reply value would have to be a script value of this process, and WebKit's script engine frees
// such a string later against another string table than the one it was entered in, leaving freed
// memory in use; the longer the page waited, the likelier it was to crash the window.
#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "ipc/request.hpp"

namespace hourloom::shell {

class PendingReply {
public:
    explicit PendingReply(WebKitScriptMessageReply* reply);
    PendingReply(PendingReply&& other) noexcept;
    PendingReply& operator=(PendingReply&&) = delete;
    PendingReply(const PendingReply&) = delete;
    // An unanswered call is rejected, so that no promise of the page waits for ever.
    ~PendingReply();

    void resolve(std::string reply_json);
    void reject(std::string_view error_text);
    void settle(ipc::Reply reply);

private:
    void send(const std::string& envelope);

    WebKitScriptMessageReply* reply_;
};

}  // namespace hourloom::shell
