#pragma once
// The argument record of get_employees_ex and get_projects_ex: active rows only, or all rows.
#include "ipc/request.hpp"

namespace hourloom::masterdata {

struct ListArgs {
    bool include_archived = false;
};

Status list_args_from_json(const ipc::Json& value, ListArgs& out);
// The record under "args", or the full invalid-args text.
Result<ListArgs> extract_list_args(const ipc::Request& request);

}  // namespace hourloom::masterdata
