import { Route, Routes } from "react-router";
import { TimesheetPage } from "../pages/timesheet/TimesheetPage";
import { MasterDataPage } from "../pages/masterdata/MasterDataPage";
import { ReportsPage } from "../pages/reports/ReportsPage";
import { PayrollPage } from "../pages/payroll/PayrollPage";

/** The four pages. No catch-all and no redirect: an unknown address leaves the main area empty. */
export function AppRoutes() {
  return (
    <Routes>
      <Route path="/" element={<TimesheetPage />} />
      <Route path="/masterdata" element={<MasterDataPage />} />
      <Route path="/reports" element={<ReportsPage />} />
      <Route path="/payroll" element={<PayrollPage />} />
    </Routes>
  );
}
