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

// The origin must begin the address; anywhere else in it (path, query, user information, a longer
// scheme) it names nothing.
TEST(NavigationPolicy, AddressesThatOnlyContainTheOriginAreRefused) {
    for (const char* containing : {
             "https://evil.example/hourloom://localhost", "https://evil.example/hourloom://localhost/index.html",
             "https://evil.example/?next=hourloom://localhost/", "https://hourloom://localhost@evil.example/",
             "xhourloom://localhost/", "hourloom://other/hourloom://localhost", "about:blank#hourloom://localhost",
             "javascript:'hourloom://localhost'", "data:text/html,hourloom://localhost"}) {
        // A scheme that only ends in hourloom, like xhourloom, is refused as well.
        EXPECT_FALSE(may_navigate_to(containing)) << containing;
    }
}

}  // namespace
}  // namespace hourloom::bridge
