import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { HashRouter, Link, Route, Routes } from "react-router";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { deferred } from "../../test/fakeBridge";
import { TimesheetPage } from "./TimesheetPage";
import { installTimesheetBridge, listsLoaded, row, type } from "../../test/timesheetFixture";

// The page inside the real hash router, next to a second page, as the frame shows it.
function renderWithRouter() {
  return render(
    <HashRouter>
      <nav>
        <Link to="/masterdata">Stammdaten</Link>
        <Link to="/">Eingabe</Link>
      </nav>
      <Routes>
        <Route path="/" element={<TimesheetPage />} />
        <Route path="/masterdata" element={<div>Seite Stammdaten</div>} />
      </Routes>
    </HashRouter>,
  );
}

/** A guard question whose answer the test gives. */
function questionBridge() {
  let answer = deferred<boolean>();
  const bridge = installTimesheetBridge({
    "dialog|confirm": (args) => {
      bridge.questions.push(args as never);
      return answer.promise;
    },
  });
  const reply = async (yes: boolean) => {
    const current = answer;
    answer = deferred<boolean>();
    await act(async () => current.resolve(yes));
  };
  return { bridge, reply };
}

/** A task queued behind those already waiting: zero-delay timers run in the order they were queued. */
function nextTask() {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

/**
 * Waits until jsdom has delivered the address events already queued: it queues the traversal and
 * then the events each as a zero-delay task, so tasks queued after them run after both, however
 * late a busy machine runs timers. (A fixed pause can lose that race.)
 */
async function addressEventsDelivered() {
  await act(async () => {
    for (let hop = 0; hop < 3; hop++) await nextTask();
  });
}

async function mountDirty() {
  renderWithRouter();
  await listsLoaded();
  type(row("Mo", 0).hours, "5");
}

beforeEach(async () => {
  window.location.hash = "#/";
  await addressEventsDelivered();
});
afterEach(() => {
  vi.restoreAllMocks();
  delete window.__HOURLOOM__;
});

describe("in-page links", () => {
  test("without unsaved input a link just switches pages", async () => {
    const { bridge } = questionBridge();
    renderWithRouter();
    await listsLoaded();
    fireEvent.click(screen.getByRole("link", { name: "Stammdaten" }));
    expect(await screen.findByText("Seite Stammdaten")).toBeInTheDocument();
    expect(bridge.questions).toEqual([]);
  });

  test("declining keeps the page and its input; accepting switches", async () => {
    const { bridge, reply } = questionBridge();
    await mountDirty();

    fireEvent.click(screen.getByRole("link", { name: "Stammdaten" }));
    await waitFor(() => expect(bridge.questions).toHaveLength(1));
    expect(bridge.questions[0].message).toBe("Du hast ungespeicherte Änderungen. Seite wirklich verlassen?");
    await reply(false);
    await addressEventsDelivered();
    expect(window.location.hash).toBe("#/");
    expect(row("Mo", 0).hours).toHaveValue("5");

    fireEvent.click(screen.getByRole("link", { name: "Stammdaten" }));
    await waitFor(() => expect(bridge.questions).toHaveLength(2));
    await reply(true);
    expect(await screen.findByText("Seite Stammdaten")).toBeInTheDocument();
    // The guard's own change of the address was not asked about again.
    expect(bridge.questions).toHaveLength(2);
  });

  test("a link to the address already shown asks nothing", async () => {
    const { bridge } = questionBridge();
    await mountDirty();
    const click = fireEvent.click(screen.getByRole("link", { name: "Eingabe" }));
    expect(click).toBe(false); // default action stopped
    await addressEventsDelivered();
    expect(bridge.questions).toEqual([]);
  });
});

describe("other address changes", () => {
  test("a change by script is undone before the question; declining keeps the page", async () => {
    const { bridge, reply } = questionBridge();
    await mountDirty();

    window.location.hash = "#/masterdata";
    await waitFor(() => expect(bridge.questions).toHaveLength(1));
    expect(window.location.hash).toBe("#/");
    expect(screen.queryByText("Seite Stammdaten")).not.toBeInTheDocument();

    await reply(false);
    await addressEventsDelivered();
    expect(window.location.hash).toBe("#/");
    expect(row("Mo", 0).hours).toHaveValue("5");
    expect(bridge.questions).toHaveLength(1);
  });

  test("the browser's back action is asked about once and applied on yes", async () => {
    const { bridge, reply } = questionBridge();
    window.location.hash = "#/masterdata";
    await addressEventsDelivered();
    window.location.hash = "#/";
    await addressEventsDelivered();
    await mountDirty();

    history.back();
    await waitFor(() => expect(bridge.questions).toHaveLength(1));
    await addressEventsDelivered();
    expect(row("Mo", 0).hours).toHaveValue("5");

    await reply(true);
    expect(await screen.findByText("Seite Stammdaten")).toBeInTheDocument();
    expect(window.location.hash).toBe("#/masterdata");
    expect(bridge.questions).toHaveLength(1);
  });

  test("without unsaved input address changes are simply followed", async () => {
    const { bridge } = questionBridge();
    renderWithRouter();
    await listsLoaded();
    window.location.hash = "#/masterdata";
    expect(await screen.findByText("Seite Stammdaten")).toBeInTheDocument();
    expect(bridge.questions).toEqual([]);
  });
});

test("unloading is cancelled only while there is unsaved input", async () => {
  questionBridge();
  renderWithRouter();
  await listsLoaded();
  const unload = () => {
    const event = new Event("beforeunload", { cancelable: true });
    window.dispatchEvent(event);
    return event.defaultPrevented;
  };
  expect(unload()).toBe(false);
  type(row("Mo", 0).hours, "5");
  expect(unload()).toBe(true);
});

test("the window's close request is asked about only while there is unsaved input", async () => {
  const { bridge, reply } = questionBridge();
  const view = renderWithRouter();
  await listsLoaded();
  const mayClose = () => window.__HOURLOOM_MAY_CLOSE__!();
  await expect(mayClose()).resolves.toBe(true);
  expect(bridge.questions).toEqual([]);

  type(row("Mo", 0).hours, "5");
  const declined = mayClose();
  await waitFor(() => expect(bridge.questions).toHaveLength(1));
  expect(bridge.questions[0]).toMatchObject({
    message: "Du hast ungespeicherte Änderungen. Seite wirklich verlassen?",
    title: "Änderungen verwerfen?",
  });
  await reply(false);
  await expect(declined).resolves.toBe(false);
  expect(row("Mo", 0).hours).toHaveValue("5");

  view.unmount();
  expect(window.__HOURLOOM_MAY_CLOSE__).toBeUndefined();
});
