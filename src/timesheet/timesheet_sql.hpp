#pragma once
// The statements of the timesheet and report commands, kept in one place so that the benchmark
// runs exactly the SQL that the commands run.
#include <string_view>

namespace hourloom::timesheet::sql {

inline constexpr std::string_view upsert_meal =
    "INSERT INTO timesheet_meals (employee_id, work_date, food_id) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(employee_id, work_date) DO UPDATE SET food_id = excluded.food_id";

inline constexpr std::string_view delete_day_entries =
    "DELETE FROM timesheet_entries WHERE employee_id = ?1 AND work_date = ?2";

inline constexpr std::string_view insert_entry =
    "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, overtime) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

// Freezes the employee's current rates and the resulting costs into one stored row.
inline constexpr std::string_view freeze_rates =
    "UPDATE timesheet_entries AS te SET "
    "applied_grade_id = (SELECT e.grade_id FROM employees e WHERE CAST(e.id AS TEXT) = te.employee_id), "
    "applied_rate_eur_h = COALESCE((SELECT g.rate_eur_h FROM grades g JOIN employees e2 ON e2.grade_id = g.id "
    "WHERE CAST(e2.id AS TEXT) = te.employee_id), 0), "
    "applied_overtime_rate_eur_h = COALESCE((SELECT e3.overtime_rate_eur_h FROM employees e3 "
    "WHERE CAST(e3.id AS TEXT) = te.employee_id), 0), "
    "hours_decimal = COALESCE(hours,0), "
    "cost_eur = COALESCE(hours,0) * COALESCE((SELECT g.rate_eur_h FROM grades g JOIN employees e4 "
    "ON e4.grade_id = g.id WHERE CAST(e4.id AS TEXT) = te.employee_id), 0), "
    "overtime_cost_eur = COALESCE(CASE WHEN COALESCE(overtime,0) < 0 THEN 0 "
    "WHEN COALESCE(overtime,0) > COALESCE(hours,0) THEN COALESCE(hours,0) ELSE COALESCE(overtime,0) END, 0) "
    "* COALESCE((SELECT e5.overtime_rate_eur_h FROM employees e5 WHERE CAST(e5.id AS TEXT) = te.employee_id), 0) "
    "WHERE te.employee_id = ?1 AND te.work_date = ?2 AND te.row_index = ?3";

inline constexpr std::string_view clamp_overtime =
    "UPDATE timesheet_entries SET overtime = CASE WHEN COALESCE(overtime,0) < 0 THEN 0 "
    "WHEN COALESCE(overtime,0) > COALESCE(hours,0) THEN COALESCE(hours,0) ELSE COALESCE(overtime,0) END "
    "WHERE employee_id = ?1 AND work_date = ?2 AND row_index = ?3";

// Without the master-data tables there is nothing to freeze.
inline constexpr std::string_view reset_rates =
    "UPDATE timesheet_entries SET applied_grade_id = NULL, applied_rate_eur_h = 0, "
    "applied_overtime_rate_eur_h = 0, hours_decimal = COALESCE(hours,0), cost_eur = 0, overtime_cost_eur = 0 "
    "WHERE employee_id = ?1 AND work_date = ?2 AND row_index = ?3";

inline constexpr std::string_view week_meals =
    "SELECT work_date, food_id FROM timesheet_meals WHERE employee_id = ?1 AND work_date BETWEEN ?2 AND ?3";

inline constexpr std::string_view week_entries =
    "SELECT work_date, project_id, hours, overtime FROM timesheet_entries "
    "WHERE employee_id = ?1 AND work_date BETWEEN ?2 AND ?3 ORDER BY work_date ASC, row_index ASC";

inline constexpr std::string_view list_entries =
    "SELECT employee_id, project_id, work_date, hours, overtime, hours_decimal, cost_eur\n"
    "FROM timesheet_entries\n"
    "WHERE work_date BETWEEN ?1 AND ?2\n"
    "ORDER BY work_date ASC, employee_id ASC, row_index ASC";

// The rows of a range, counted by the date index alone, so that a long list's reply is sized at once.
inline constexpr std::string_view count_entries = "SELECT COUNT(*) FROM timesheet_entries WHERE work_date BETWEEN ?1 AND ?2";
inline constexpr std::string_view count_meals = "SELECT COUNT(*) FROM timesheet_meals WHERE work_date BETWEEN ?1 AND ?2";

inline constexpr std::string_view list_meals =
    "SELECT employee_id, work_date, food_id\n"
    "FROM timesheet_meals\n"
    "WHERE work_date BETWEEN ?1 AND ?2\n"
    "ORDER BY work_date ASC, employee_id ASC";

// Hours and costs per project of the entries of a range and of the optional filters ?3
// (employee) and ?4 (project); absent filters are bound as NULL. The entries are summed per stored
// project text first and the few sums joined to the projects after, so the CAST join runs once
// per text instead of once per entry. A project stored under one text (as saving stores it) takes
// that text's sums, which add the same entries in the same order as one sum per project would. A
// project stored under several texts ("7", "07") is summed again over its entries, so that no sum
// of sums rounds differently (that second walk is skipped when no project has several texts: its
// outer loop, held first by CROSS JOIN, then has no row).
// Equal costs and names come in descending project id, as one sum per project over the entries
// gave them. The entries are a view, read where they are used.
inline constexpr std::string_view project_costs_filtered =
    "WITH entries AS NOT MATERIALIZED (\n"
    "  SELECT te.project_id, te.hours, te.cost_eur\n"
    "  FROM timesheet_entries te\n"
    "  WHERE te.work_date BETWEEN ?1 AND ?2\n"
    "    AND te.project_id IS NOT NULL\n"
    "    AND TRIM(te.project_id) <> ''\n"
    "    AND (?3 IS NULL OR te.employee_id = ?3)\n"
    "    AND (?4 IS NULL OR te.project_id  = ?4)\n"
    "), per_text AS (\n"
    "  SELECT project_id, SUM(hours) AS text_hours, SUM(cost_eur) AS text_cost\n"
    "  FROM entries GROUP BY project_id\n"
    "), per_project AS (\n"
    "  SELECT p.id AS id, p.name AS name, COUNT(*) AS texts,\n"
    "         SUM(t.text_hours) AS hours_total, SUM(t.text_cost) AS cost_total\n"
    "  FROM per_text t JOIN projects p ON p.id = CAST(t.project_id AS INTEGER)\n"
    "  GROUP BY p.id, p.name\n"
    ")\n"
    "SELECT id, name, hours_total, cost_total FROM per_project WHERE texts = 1\n"
    "UNION ALL\n"
    "SELECT p.id, p.name, SUM(e.hours), SUM(e.cost_eur)\n"
    "  FROM (SELECT 1 WHERE (SELECT MAX(texts) FROM per_project) > 1) AS several\n"
    "  CROSS JOIN entries e JOIN projects p ON p.id = CAST(e.project_id AS INTEGER)\n"
    "  WHERE p.id IN (SELECT id FROM per_project WHERE texts > 1)\n"
    "  GROUP BY p.id, p.name\n"
    "ORDER BY cost_total DESC, name ASC, id DESC";

inline constexpr std::string_view payroll_overtime =
    "SELECT\n"
    "  e.id                          AS employee_id,\n"
    "  e.name                        AS employee_name,\n"
    "  COALESCE(SUM(te.hours), 0)    AS hours_total,\n"
    "  COALESCE(SUM(te.hours - te.overtime), 0) AS hours_normal_total,\n"
    "  COALESCE(SUM(te.overtime), 0) AS overtime_hours_total,\n"
    "  COALESCE(SUM(te.overtime_cost_eur), 0) AS overtime_cost_total,\n"
    "  CASE\n"
    "    WHEN COALESCE(SUM(te.overtime), 0) > 0.000001\n"
    "    THEN COALESCE(SUM(te.overtime_cost_eur), 0) / COALESCE(SUM(te.overtime), 0)\n"
    "    ELSE 0\n"
    "  END AS overtime_rate_avg\n"
    "FROM employees e\n"
    "LEFT JOIN timesheet_entries te\n"
    "  ON te.employee_id = CAST(e.id AS TEXT)\n"
    "  AND te.work_date BETWEEN ?1 AND ?2\n"
    "WHERE e.is_archived = 0\n"
    "GROUP BY e.id, e.name\n"
    "ORDER BY e.name COLLATE NOCASE ASC";

}  // namespace hourloom::timesheet::sql
