import { useCallback, useContext, useEffect, useId, useMemo, useRef, useState } from "react";
import { DatabaseGeneration } from "../../app/frameState";
import { messageDialog } from "../../lib/bridge";
import { formatPointDecimal } from "../../lib/format";
import { useActiveLists } from "../../lib/useActiveLists";
import { DayBlock } from "./DayBlock";
import { Spinner } from "./Spinner";
import { WeekField } from "./WeekField";
import { currentIsoWeek, dayLabel, utcIsoDate, weekDates } from "./dates";
import { confirmLeave, useLeaveGuard } from "./leaveGuard";
import { fetchWeek, loadErrorText, saveErrorText, sendWeek } from "./timesheetCommands";
import {
  buildPayload,
  dayKeys,
  dayTotal,
  emptyWeek,
  filledFromMonday,
  firstRowMissingProject,
  firstUnreadableNumber,
  rowHasWorkNoProject,
  weekFromReply,
  withFoodChange,
  withRowChange,
  type DayKey,
  type PageRow,
  type WeekRows,
} from "./timesheetModel";
import * as T from "./texts";

type SaveState = "idle" | "saving" | "success" | "error";

/** The outcome of the last load that was not overtaken, and what it was started for. */
interface LoadOutcome {
  key: string;
  ok: boolean;
}

const SUCCESS_SHOWN_MS = 1200;
const ERROR_SHOWN_MS = 2500;

function logFailure(error: unknown) {
  console.error(error);
}

function logListsFailure(error: unknown) {
  console.error(T.LISTS_FAILED_LOG, error);
}

/** One employee's ISO week: three rows and a meal per day, Monday to Saturday. */
export function TimesheetPage() {
  const generation = useContext(DatabaseGeneration);
  const { employees, projects, foods } = useActiveLists(logListsFailure, generation);
  const [employee, setEmployee] = useState("");
  const [week, setWeek] = useState(currentIsoWeek);
  const [weekRows, setWeekRows] = useState<WeekRows>(emptyWeek);
  const [attempt, setAttempt] = useState(0);
  const [lastLoad, setLastLoad] = useState<LoadOutcome | null>(null);
  const [saveState, setSaveState] = useState<SaveState>("idle");
  const weekFieldId = useId();

  // Another database in use may not know the chosen employee: the select would show none while
  // a save still went to that id. Checked when new lists arrive.
  const [listsSeen, setListsSeen] = useState(employees);
  if (listsSeen !== employees) {
    setListsSeen(employees);
    if (employee && !employees.some((entry) => entry.id === employee)) setEmployee("");
  }

  // Read by the guard's listeners at event time, so a ref rather than state.
  const dirty = useRef(false);
  // Counts edits, so a save that finishes does not mark input typed meanwhile as saved.
  const edits = useRef(0);
  const loadSeq = useRef(0);
  const saveRun = useRef(0);
  const resetTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useLeaveGuard(dirty);

  // What the rows on screen must have been loaded for before they may be saved or filled: this
  // employee and week, from the database now in use. A new key starts a load.
  const loadKey = JSON.stringify([employee, week, generation, attempt]);
  const settled = lastLoad?.key === loadKey;
  const loading = employee !== "" && !settled;
  // Without an employee nothing can be saved (the save asks for one), so the rows stay usable.
  const weekLoaded = employee === "" || (settled && lastLoad.ok);
  const rowsLocked = loading || !weekLoaded;

  const dates = useMemo(() => weekDates(week), [week]);
  const foodsWithNone = useMemo(() => [{ id: "", name: T.NO_FOOD_OPTION }, ...foods], [foods]);
  const totals = useMemo(
    () => Object.fromEntries(dayKeys.map((key) => [key, dayTotal(weekRows[key])])) as Record<DayKey, number>,
    [weekRows],
  );
  const weekTotal = dayKeys.reduce((sum, key) => sum + totals[key], 0);
  const anyRowMissingProject = firstRowMissingProject(weekRows) !== null;

  const projectNameById = useCallback(
    (id: string) => projects.find((project) => project.id === id)?.name ?? T.NO_PROJECT_OPTION,
    [projects],
  );

  const loadWeek = useCallback(() => {
    if (!employee) return;
    const seq = ++loadSeq.current;
    const isoDates = dates.map(utcIsoDate);
    fetchWeek(employee, isoDates)
      .then((reply) => {
        if (seq !== loadSeq.current) return; // overtaken by a newer load
        setWeekRows(weekFromReply(reply, isoDates));
        setLastLoad({ key: loadKey, ok: true });
        dirty.current = false;
      })
      .catch((error) => {
        // The rows stay on screen, but they belong to another week, employee or file.
        if (seq === loadSeq.current) setLastLoad({ key: loadKey, ok: false });
        console.error(T.LOAD_FAILED_LOG, error);
        messageDialog(`${T.LOAD_FAILED}\n\n${loadErrorText(error)}`, {
          title: T.LOAD_FAILED_TITLE,
          kind: "error",
        }).catch(logFailure);
      });
  }, [employee, dates, loadKey]);
  useEffect(loadWeek, [loadWeek]);

  useEffect(
    () => () => {
      loadSeq.current++;
      clearTimeout(resetTimer.current);
    },
    [],
  );

  const onRowChange = useCallback((day: DayKey, index: number, change: Partial<PageRow>) => {
    dirty.current = true;
    edits.current++;
    setWeekRows((rows) => withRowChange(rows, day, index, change));
  }, []);

  const onFoodChange = useCallback((day: DayKey, foodId: string) => {
    dirty.current = true;
    edits.current++;
    setWeekRows((rows) => withFoodChange(rows, day, foodId));
  }, []);

  const fillWeek = () => {
    if (rowsLocked) return;
    dirty.current = true;
    edits.current++;
    setWeekRows(filledFromMonday);
  };

  /** Applies a change of employee or week, asking first when input would be lost. */
  const leaveWeekFor = (apply: () => void) => {
    const discardAndApply = () => {
      dirty.current = false;
      apply();
    };
    if (!dirty.current) return discardAndApply();
    confirmLeave(true)
      .then((yes) => {
        if (yes) discardAndApply();
      })
      .catch(logFailure);
  };

  const chooseEmployee = (next: string) => {
    if (next === employee) return;
    leaveWeekFor(() => setEmployee(next));
  };

  const chooseWeek = (next: string) => {
    if (next === week) return;
    leaveWeekFor(() => setWeek(next));
  };

  const reloadWeek = () => leaveWeekFor(() => setAttempt((n) => n + 1));

  const returnToIdleAfter = (run: number, ms: number) => {
    clearTimeout(resetTimer.current);
    resetTimer.current = setTimeout(() => {
      if (run === saveRun.current) setSaveState("idle");
    }, ms);
  };

  const saveWeek = async () => {
    if (rowsLocked) return;
    if (!employee) {
      messageDialog(T.CHOOSE_EMPLOYEE, { title: T.CHOOSE_EMPLOYEE_TITLE, kind: "warning" }).catch(logFailure);
      return;
    }
    // Text that is not a number would be sent as 0 and the row dropped without a word.
    const unreadable = firstUnreadableNumber(weekRows);
    if (unreadable) {
      const date = utcIsoDate(dates[dayKeys.indexOf(unreadable.day)]);
      const text = T.invalidNumberText(date, unreadable.rowNumber, unreadable.text);
      messageDialog(text, { title: T.INVALID_NUMBER_TITLE, kind: "warning" }).catch(logFailure);
      return;
    }
    const missing = firstRowMissingProject(weekRows);
    if (missing) {
      const text = T.missingProjectText(missing.day, dayLabel(dates[dayKeys.indexOf(missing.day)]), missing.rowNumber);
      messageDialog(text, { title: T.MISSING_PROJECT_TITLE, kind: "warning" }).catch(logFailure);
      return;
    }
    const run = ++saveRun.current;
    // A pending return to "idle" from an earlier save must not re-enable the button mid-save.
    clearTimeout(resetTimer.current);
    setSaveState("saving");
    const editsAtStart = edits.current;
    try {
      await sendWeek(buildPayload(employee, week, dates, weekRows));
      setSaveState("success");
      if (edits.current === editsAtStart) dirty.current = false;
      returnToIdleAfter(run, SUCCESS_SHOWN_MS);
    } catch (error) {
      console.error(error);
      setSaveState("error");
      try {
        await messageDialog(saveErrorText(error), { title: T.SAVE_FAILED_TITLE, kind: "error" });
      } catch (dialogError) {
        logFailure(dialogError);
      }
      if (run === saveRun.current) returnToIdleAfter(run, ERROR_SHOWN_MS);
    }
  };

  const saving = saveState === "saving";

  return (
    <section className="content">
      <div className="ts-hero">
        <select className="ts-hero-select" value={employee} onChange={(event) => chooseEmployee(event.target.value)}>
          <option value="">{T.NO_EMPLOYEE_OPTION}</option>
          {employees.map((entry) => (
            <option key={entry.id} value={entry.id}>
              {entry.name}
            </option>
          ))}
        </select>
      </div>

      <div className="card ts-head">
        <div className="ts-head-line">
          <div className="field">
            <label htmlFor={weekFieldId}>{T.WEEK_LABEL}</label>
            <WeekField id={weekFieldId} value={week} onChange={chooseWeek} />
          </div>
          <div className="grow" />
          <button type="button" className="btn-primary" disabled={rowsLocked} onClick={fillWeek}>
            {T.FILL_WEEK}
          </button>
        </div>
        {/* Always there, so that a line appearing here never moves the rows under the pointer. */}
        <div className="ts-head-status">
          {loading && (
            <span className="ts-loading">
              <Spinner size={12} />
              {"\u00a0"}
              {T.LOADING_WEEK}
            </span>
          )}
          {!loading && !weekLoaded && (
            <span className="ts-not-loaded">
              {T.WEEK_NOT_LOADED}{" "}
              <button type="button" onClick={reloadWeek}>
                {T.RELOAD_WEEK}
              </button>
            </span>
          )}
          {anyRowMissingProject && <span className="ts-missing-hint">{T.MISSING_PROJECT_HINT}</span>}
        </div>
      </div>

      {/* The rows take no input while their week loads (the loaded week would replace it), nor
          after a failed load: they belong to what was shown before, and cannot be saved. */}
      <fieldset className="ts-table card" disabled={rowsLocked}>
        <div className="ts-row ts-header">
          {T.HEADER_CELLS.map((cell) => (
            <div key={cell}>{cell}</div>
          ))}
          <div className="right">{"\u00a0"}</div>
        </div>
        {dayKeys.map((key, i) => (
          <DayBlock
            key={key}
            day={key}
            date={dates[i]}
            dayData={weekRows[key]}
            dayTotal={totals[key]}
            projects={projects}
            foodsWithNone={foodsWithNone}
            rowHasWorkNoProject={rowHasWorkNoProject}
            projectNameById={projectNameById}
            onRowChange={onRowChange}
            onFoodChange={onFoodChange}
          />
        ))}
      </fieldset>

      <div className="ts-footer">
        <div className="ts-week-sum">
          {T.WEEK_SUM_LABEL}
          <b>{formatPointDecimal(weekTotal)} h</b>
        </div>
        {/* Until the week loads, the rows on screen belong to what was shown before. */}
        <button
          type="button"
          className="btn-primary"
          disabled={saving || rowsLocked}
          aria-busy={saving}
          onClick={() => void saveWeek()}
        >
          {saving ? (
            <>
              <Spinner />
              {"\u00a0"}
              {T.SAVE_LABELS.saving}
            </>
          ) : (
            T.SAVE_LABELS[saveState]
          )}
        </button>
      </div>
    </section>
  );
}
