#pragma once
// The meal-option commands.
#include <string>
#include <vector>

#include "db/db_state.hpp"
#include "masterdata/records.hpp"

namespace hourloom::api {

std::vector<Food> get_foods(DbState& state);
Status add_food(DbState& state, const std::string& id, const std::string& name);
Status delete_food(DbState& state, const std::string& id);

}  // namespace hourloom::api
