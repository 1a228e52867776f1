#include "masterdata/list_args.hpp"

#include "ipc/arguments.hpp"

namespace hourloom::masterdata {

Status list_args_from_json(const ipc::Json& value, ListArgs& out) {
    ListArgs args;
    // Only the snake_case key is known; includeArchived is an unknown member and ignored.
    auto status = ipc::read_record(
        value, "ListArgs",
        {ipc::Field{"include_archived", "", ipc::Presence::defaulted,
                    [&](const ipc::Json& v) { return ipc::read_bool(v, args.include_archived); }}});
    if (status) out = args;
    return status;
}

Result<ListArgs> extract_list_args(const ipc::Request& request) {
    return ipc::extract_record_argument<ListArgs>(request, "args", list_args_from_json);
}

}  // namespace hourloom::masterdata
