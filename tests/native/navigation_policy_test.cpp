// The main window stays on the page's own origin.
#include <gtest/gtest.h>

#include "bridge/navigation_policy.hpp"

namespace hourloom::bridge {
namespace {

TEST(NavigationPolicy, OnlyThePagesOwnOriginMayBeShown) {
    for (const char* own : {"hourloom://localhost", "hourloom://localhost/", "hourloom://localhost/index.html",
                            "hourloom://localhost/index.html#/berichte", "hourloom://localhost?x=1",
                            "hourloom://localhost#/"}) {
        EXPECT_TRUE(may_navigate_to(own)) << own;
    }
    for (const char* foreign : {
             "http://127.0.0.1:8080/", "https://example.org/", "http://localhost/index.html",
             "hourloom://localhost.example.org/", "hourloom://localhost@example.org/", "hourloom://localhost:80/",
             "hourloom://other/index.html", "hourloom:/localhost/", "file:///etc/passwd", "about:blank",
             "data:text/html,<b>x</b>", "blob:hourloom://localhost/4c1d", "javascript:alert(1)",
             "mailto:a@b.c", "HOURLOOM://LOCALHOST/", "", " hourloom://localhost/"}) {
        EXPECT_FALSE(may_navigate_to(foreign)) << foreign;
    }
}

}  // namespace
}  // namespace hourloom::bridge
