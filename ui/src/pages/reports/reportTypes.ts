// Records the reports page receives from the native side.

/** An employee, project or meal option as the master lists give it; the page needs id and name. */
export interface NamedRecord {
  id: string;
  name: string;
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

/** Hours and cost of one pair of names (employee, project). */
export interface ReportGroup {
  emp: string;
  prj: string;
  total: number;
  normal: number;
  overtime: number;
  cost: number;
}

export type GroupTotals = Omit<ReportGroup, "emp" | "prj">;

/** A name with its summed hours or its count of meals. */
export interface NamedAmount {
  name: string;
  amount: number;
}
