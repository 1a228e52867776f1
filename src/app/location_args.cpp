/*
 * Reads set_db_path's argument record from the request's "args" member, whose one field,
 * "new_path", is required and read as a string.
 */
#include "app/location_args.hpp"

#include "ipc/arguments.hpp"

namespace hourloom::app {

// The field reader captures `out` by reference, so new_path is filled when read_record invokes it.
Status set_db_path_args_from_json(const ipc::Json& value, SetDbPathArgs& out) {
    return ipc::read_record(
        value, "SetDbPathArgs",
        {ipc::Field{"new_path", "", ipc::Presence::required,
                    [&](const ipc::Json& v) { return ipc::read_string(v, out.new_path); }}});
}

Result<SetDbPathArgs> extract_set_db_path_args(const ipc::Request& request) {
    return ipc::extract_record_argument<SetDbPathArgs>(request, "args", set_db_path_args_from_json);
}

}  // namespace hourloom::app
