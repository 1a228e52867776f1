#include "masterdata/list_args.hpp"

#include "ipc/arguments.hpp"

namespace hourloom::masterdata {

Status list_args_from_json(const ipc::Json& value, ListArgs& out) {
    // Only the snake_case key is known; includeArchived is an unknown member and ignored.
    return ipc::read_record(
        value, "ListArgs",
        {ipc::Field{"include_archived", "", ipc::Presence::defaulted,
                    [&](const ipc::Json& v) { return ipc::read_bool(v, out.include_archived); }}});
}

Result<ListArgs> extract_list_args(const ipc::Request& request) {
    return ipc::extract_record_argument<ListArgs>(request, "args", list_args_from_json);
}

}  // namespace hourloom::masterdata
