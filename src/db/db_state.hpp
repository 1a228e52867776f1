#pragma once
// The one application state shared by all data commands.
#include <filesystem>
#include <mutex>

#include "db/database.hpp"

namespace hourloom::db {

struct DbState {
    std::mutex path_lock;
    std::filesystem::path db_path;

    std::mutex conn_lock;
    db::Connection conn;

    std::mutex fallback_lock;
    bool using_fallback = false;
};

}  // namespace hourloom::db
