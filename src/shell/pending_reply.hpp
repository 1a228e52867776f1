#pragma once
// The answer the page waits for: one call of the bridge, resolved or rejected exactly once, now or
// later (a dialog answers when the user closes it).
#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "ipc/request.hpp"

namespace hourloom::shell {

class PendingReply {
public:
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context);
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
    JSCContext* context_;
};

}  // namespace hourloom::shell
