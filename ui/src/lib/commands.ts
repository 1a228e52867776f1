// The commands the page sends, one typed function each: their argument records and the replies
// the page reads. Replies are typed as the native side writes them; callers that must survive an
// odd reply still read them defensively (replyValues, the master-data readers).

import { invokeCommand } from "./bridge";

/** An employee, project or meal option as the active lists give it; the page needs id and name. */
export interface NamedRecord {
  id: string;
  name: string;
}

export interface DbInfo {
  db_path: string;
  employees: number;
  projects: number;
  foods: number;
  entries: number;
  meals: number;
  using_fallback: boolean;
}

/** A day as get_timesheet answers it and save_timesheet takes it. */
export interface DayInput {
  date: string;
  food_id: string | null;
  rows: RowInput[];
}

export interface RowInput {
  project_id: string | null;
  hours: number;
  overtime: number;
}

export interface SaveTimesheetPayload {
  employee_id: string;
  week: string;
  days: DayInput[];
}

export interface DateRangeArgs {
  from: string;
  to: string;
}

export interface EntryRow {
  employee_id: string;
  project_id: string;
  work_date: string;
  hours: number;
  overtime: number;
  hours_decimal: number;
  cost_eur: number;
}

export interface MealRow {
  employee_id: string;
  work_date: string;
  food_id: string | null;
}

export interface ProjectCostRow {
  project_id: string;
  project_name: string;
  hours_total: number;
  cost_total: number;
}

/** One active employee of the payroll-overtime report. */
export interface PayrollRow {
  employee_id: string;
  employee_name: string;
  hours_total: number;
  hours_normal_total: number;
  overtime_hours_total: number;
  overtime_rate_avg: number;
  overtime_cost_total: number;
}

// Start-up and database location.

export const getAppVersion = () => invokeCommand<string>("get_app_version");
export const isFirstStart = () => invokeCommand<boolean>("is_first_start");
export const debugDbInfo = () => invokeCommand<DbInfo>("debug_db_info");
export const retryDbConnect = () => invokeCommand<boolean>("retry_db_connect");
export const confirmDefaultDbPath = () => invokeCommand<void>("confirm_default_db_path");
export const setDbPath = (newPath: string) => invokeCommand<void>("set_db_path", { args: { new_path: newPath } });
export const installUpdateMsi = (url: string) => invokeCommand<void>("install_update_msi", { url });

// Master lists. Replies are unknown where the readers check every member themselves.

export const getEmployees = () => invokeCommand<unknown>("get_employees");
export const getProjects = () => invokeCommand<unknown>("get_projects");
export const getFoods = () => invokeCommand<unknown>("get_foods");
export const getGrades = () => invokeCommand<unknown>("get_grades");

/** Employees including the archived ones. */
export const getEmployeesEx = () => invokeCommand<unknown>("get_employees_ex", { args: { include_archived: true } });
/** Projects including the archived ones. */
export const getProjectsEx = () => invokeCommand<unknown>("get_projects_ex", { args: { include_archived: true } });

export const addEmployee = (id: string, name: string) => invokeCommand<void>("add_employee", { id, name });
export const addProject = (id: string, name: string) => invokeCommand<void>("add_project", { id, name });
export const addFood = (id: string, name: string) => invokeCommand<void>("add_food", { id, name });
export const archiveEmployee = (id: string, archived: boolean) =>
  invokeCommand<void>("archive_employee", { id, archived });
export const archiveProject = (id: string, archived: boolean) =>
  invokeCommand<void>("archive_project", { id, archived });
/** Refuses while time entries name the employee, unless forced. */
export const deleteEmployeeChecked = (id: string, force: boolean) =>
  invokeCommand<void>("delete_employee_checked", { id, force });
/** Refuses while time entries name the project, unless forced. */
export const deleteProjectChecked = (id: string, force: boolean) =>
  invokeCommand<void>("delete_project_checked", { id, force });
export const deleteFood = (id: string) => invokeCommand<void>("delete_food", { id });
export const setEmployeeGrade = (employeeId: string, gradeId: string | null) =>
  invokeCommand<void>("set_employee_grade", { args: { employee_id: employeeId, grade_id: gradeId } });
export const setEmployeeOvertimeRate = (employeeId: string, rate: number) =>
  invokeCommand<void>("set_employee_overtime_rate", { args: { employee_id: employeeId, overtime_rate_eur_h: rate } });
export const addGrade = (name: string, rate: number) =>
  invokeCommand<void>("add_grade", { args: { name, rate_eur_h: rate } });
export const updateGrade = (id: string, name: string, rate: number) =>
  invokeCommand<void>("update_grade", { args: { id, name, rate_eur_h: rate } });
export const deleteGrade = (id: string) => invokeCommand<void>("delete_grade", { id });

// Timesheet.

export const getTimesheet = (employeeId: string, dates: string[]) =>
  invokeCommand<DayInput[]>("get_timesheet", { args: { employee_id: employeeId, dates } });
export const saveTimesheet = (payload: SaveTimesheetPayload) => invokeCommand<void>("save_timesheet", { payload });

// Reports and payroll.

export const listEntries = (range: DateRangeArgs) => invokeCommand<EntryRow[]>("list_entries", { args: range });
export const listMeals = (range: DateRangeArgs) => invokeCommand<MealRow[]>("list_meals", { args: range });
export const reportProjectCosts = (range: DateRangeArgs) =>
  invokeCommand<ProjectCostRow[]>("report_project_costs", { args: range });
export const reportPayrollOvertime = (range: DateRangeArgs) =>
  invokeCommand<PayrollRow[]>("report_payroll_overtime", { args: range });
