/*
 * Declares the meal-option commands: listing every option, adding one by name with the id argument
 * unused, and deleting one by id.
 */
#pragma once
// The meal-option commands.
#include <string>
#include <vector>

#include "db/db_state.hpp"
#include "masterdata/records.hpp"

namespace hourloom::masterdata {

std::vector<Food> get_foods(db::DbState& state);
Status add_food(db::DbState& state, const std::string& id, const std::string& name);
Status delete_food(db::DbState& state, const std::string& id);

}  // namespace hourloom::masterdata
