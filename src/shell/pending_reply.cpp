/*
 * Holds its own reference to WebKit's reply object. send passes exactly one envelope through that
 * reference and then drops it, so any later resolve, reject or settle does nothing. A moved-from
 * reply is left empty and therefore does nothing either.
 */
#include "shell/pending_reply.hpp"

#include "bridge/bridge_request.hpp"

namespace hourloom::shell {

PendingReply::PendingReply(WebKitScriptMessageReply* reply) : reply_(webkit_script_message_reply_ref(reply)) {}

PendingReply::PendingReply(PendingReply&& other) noexcept : reply_(other.reply_) { other.reply_ = nullptr; }

PendingReply::~PendingReply() {
    // Nothing is sent here if a reply was already sent or moved away.
    if (reply_ != nullptr) reject("the operation ended without an answer");
}

void PendingReply::resolve(std::string reply_json) { send(bridge::ok_envelope(std::move(reply_json))); }

void PendingReply::reject(std::string_view error_text) { send(bridge::error_envelope(error_text)); }

void PendingReply::settle(ipc::Reply reply) { send(bridge::reply_envelope(std::move(reply))); }

void PendingReply::send(const std::string& envelope) {
    if (reply_ == nullptr) return;
    // JSON text holds no NUL byte, so the C string is the whole envelope.
    webkit_script_message_reply_return_error_message(reply_, envelope.c_str());
    webkit_script_message_reply_unref(reply_);
    // Clearing the reference here is what makes every later send a no-op.
    reply_ = nullptr;
}

}  // namespace hourloom::shell
