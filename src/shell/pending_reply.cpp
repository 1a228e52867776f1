#include "shell/pending_reply.hpp"

#include "bridge/bridge_request.hpp"

namespace hourloom::shell {
namespace {

// Made on the main thread at the first answer and kept until the process ends: a script engine
// torn down while the window runs is what damaged the heap, so this one never is.
JSCContext* reply_context() {
    static JSCContext* const context = jsc_context_new();
    return context;
}

}  // namespace

PendingReply::PendingReply(WebKitScriptMessageReply* reply) : reply_(webkit_script_message_reply_ref(reply)) {}

PendingReply::PendingReply(PendingReply&& other) noexcept : reply_(other.reply_) { other.reply_ = nullptr; }

PendingReply::~PendingReply() {
    if (reply_ != nullptr) reject("the operation ended without an answer");
}

void PendingReply::resolve(std::string_view reply_json) { send(bridge::ok_envelope(reply_json)); }

void PendingReply::reject(std::string_view error_text) { send(bridge::error_envelope(error_text)); }

void PendingReply::settle(const ipc::Reply& reply) { send(bridge::reply_envelope(reply)); }

void PendingReply::send(const std::string& envelope) {
    if (reply_ == nullptr) return;
    // The envelope travels as one JS string; the injected script decodes it (see scripts/bridge.js).
    JSCValue* value = jsc_value_new_string(reply_context(), envelope.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
    webkit_script_message_reply_unref(reply_);
    reply_ = nullptr;
}

}  // namespace hourloom::shell
