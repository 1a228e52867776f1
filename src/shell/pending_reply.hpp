#pragma once
// The answer the page waits for: one call of the bridge, resolved or rejected exactly once, now or
// later (a dialog answers when the user closes it). The answer is built in the program's own script
// context, never in the one the message came in: that one is WebKit's, which WebKit lets go once it
// has been idle for a few seconds, and a late answer would keep it alive and tear its script engine
// down when done, which damages the process's heap.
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

    void resolve(std::string_view reply_json);
    void reject(std::string_view error_text);
    void settle(const ipc::Reply& reply);

private:
    void send(const std::string& envelope);

    WebKitScriptMessageReply* reply_;
};

}  // namespace hourloom::shell
