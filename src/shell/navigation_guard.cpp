// Keeps the main window on the page's own origin: every navigation elsewhere is ignored. New
// windows are decided apart (the print view), and links meant for outside go to the opener.
#include "bridge/navigation_policy.hpp"
#include "shell/parts.hpp"

namespace hourloom::shell {
namespace {

gboolean decide_navigation(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    // The page has no frames of its own, so a navigation of any frame of this view is held to
    // the page's origin; WebKit does not say here which frame it is.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;  // the default handling
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != nullptr && bridge::may_navigate_to(uri)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

}  // namespace

void keep_on_page_origin(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(decide_navigation), nullptr);
}

}  // namespace hourloom::shell
