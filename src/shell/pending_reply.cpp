#include "shell/pending_reply.hpp"

#include "bridge/bridge_request.hpp"

namespace hourloom::shell {

PendingReply::PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(static_cast<JSCContext*>(g_object_ref(context))) {}

PendingReply::PendingReply(PendingReply&& other) noexcept : reply_(other.reply_), context_(other.context_) {
    other.reply_ = nullptr;
    other.context_ = nullptr;
}

PendingReply::~PendingReply() {
    if (reply_ != nullptr) reject("the operation ended without an answer");
}

void PendingReply::resolve(std::string_view reply_json) { send(bridge::ok_envelope(reply_json)); }

void PendingReply::reject(std::string_view error_text) { send(bridge::error_envelope(error_text)); }

void PendingReply::settle(const ipc::Reply& reply) { send(bridge::reply_envelope(reply)); }

void PendingReply::send(const std::string& envelope) {
    if (reply_ == nullptr) return;
    // The envelope travels as one JS string; the injected script decodes it (see scripts/bridge.js).
    JSCValue* value = jsc_value_new_string(context_, envelope.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
    reply_ = nullptr;
    context_ = nullptr;
}

}  // namespace hourloom::shell
