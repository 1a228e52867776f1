// The reports page's own records, built from the replies of the native side.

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
