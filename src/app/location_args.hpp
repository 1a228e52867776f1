#pragma once
// The argument record of set_db_path.
#include <string>

#include "ipc/request.hpp"

namespace hourloom::app {

struct SetDbPathArgs {
    std::string new_path;  // used exactly as received
};

Status set_db_path_args_from_json(const ipc::Json& value, SetDbPathArgs& out);
Result<SetDbPathArgs> extract_set_db_path_args(const ipc::Request& request);

}  // namespace hourloom::app
