// The from/to fields and the toolbar under them, shared by the pages that report on a date range.

import { useId, type ReactNode } from "react";
import type { RangeLoad } from "./useRangeLoad";

interface DateRangeFieldsProps {
  texts: { FROM_LABEL: string; TO_LABEL: string };
  range: RangeLoad;
}

/** The two date fields; the page's filter grid holds them beside any fields of its own. */
export function DateRangeFields({ texts, range }: DateRangeFieldsProps) {
  const ids = useId();
  return (
    <>
      <div className="field">
        <label htmlFor={`${ids}-from`}>{texts.FROM_LABEL}</label>
        <input
          id={`${ids}-from`}
          type="date"
          value={range.from}
          onChange={(event) => range.setFrom(event.target.value)}
        />
      </div>
      <div className="field">
        <label htmlFor={`${ids}-to`}>{texts.TO_LABEL}</label>
        <input id={`${ids}-to`} type="date" value={range.to} onChange={(event) => range.setTo(event.target.value)} />
      </div>
    </>
  );
}

interface RangeToolbarProps {
  texts: { RELOAD: string; LOADING: string; EXPORT_CSV: string };
  range: RangeLoad;
  /** Nothing to export while the page shows no rows. */
  noRows: boolean;
  onExport: () => void;
  count: number;
  countSuffix: string;
  /** Further buttons, after the export. */
  children?: ReactNode;
}

export function RangeToolbar({ texts, range, noRows, onExport, count, countSuffix, children }: RangeToolbarProps) {
  return (
    <div className="toolbar">
      <button type="button" className="btn-primary" disabled={range.loading} onClick={() => void range.reload()}>
        {range.loading ? texts.LOADING : texts.RELOAD}
      </button>
      <button type="button" disabled={noRows} onClick={onExport}>
        {texts.EXPORT_CSV}
      </button>
      {children}
      <span className="muted toolbar-end">
        {count}
        {countSuffix}
      </span>
    </div>
  );
}
