#include "app/location_args.hpp"

#include "ipc/arguments.hpp"

namespace hourloom::app {

Status read_set_db_path_args(const ipc::Json& value, SetDbPathArgs& out) {
    SetDbPathArgs record;
    auto status = ipc::read_record(
        value, "SetDbPathArgs",
        {ipc::Field{"new_path", "", ipc::Presence::required,
                    [&](const ipc::Json& v) { return ipc::read_string(v, record.new_path); }}});
    if (!status) return status;
    out = std::move(record);
    return {};
}

Result<SetDbPathArgs> extract_set_db_path_args(const ipc::Request& request) {
    return ipc::extract_record_argument<SetDbPathArgs>(request, "args", read_set_db_path_args);
}

}  // namespace hourloom::app
