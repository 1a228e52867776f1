#pragma once
// The files the page may write: exactly the paths that the save dialog returned to the page now
// shown, so that a page script cannot write anywhere else.
#include <set>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace hourloom::bridge {

class WriteScope {
public:
    void allow(std::string path) { paths_.insert(std::move(path)); }
    bool allows(std::string_view path) const { return paths_.contains(path); }
    // A new page starts with nothing allowed.
    void clear() { paths_.clear(); }

private:
    std::set<std::string, std::less<>> paths_;
};

// Success when the scope allows the path; else "forbidden path: {path} …".
Status check_write_scope(const WriteScope& scope, std::string_view path);

}  // namespace hourloom::bridge
