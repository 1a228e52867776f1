"""A firm's year in one database file, built through the command host as the program builds it:
master data with the add commands, then every employee's weeks with save_timesheet, Monday to
Saturday of every week of 2025 (313 days, three rows and a meal each). Each employee works on
10 to 14 of the 40 projects, so the year's report has about twelve groups per employee."""
import datetime
import json
import subprocess
from pathlib import Path

YEAR = 2025
PROJECTS = 40
FOODS = 6
FIRST_NAMES = ["Anna", "Bernd", "Clara", "Dieter", "Emil", "Frieda", "Günther", "Hanna", "Ida", "Jörg", "Özlem",
               "Ulf"]
SURNAMES = ["Maier", "Müller", "Schäfer", "Becker", "Özdemir", "Wagner", "Zimmermann", "Ahrens", "Krüger"]
HOURS = [(4.0, 0.0), (3.0, 0.5), (1.5, 0.0)]


def run_host(host, env, requests):
    """The replies of the requests, each checked."""
    lines = "".join(json.dumps(request) + "\n" for request in requests)
    done = subprocess.run([str(host)], input=lines, env=env, capture_output=True, text=True, timeout=3600)
    replies = [json.loads(line) for line in done.stdout.splitlines() if line.strip()]
    if len(replies) != len(requests) or any("err" in reply for reply in replies):
        failed = next((reply for reply in replies if "err" in reply), done.stderr)
        raise RuntimeError(f"command host: {failed!r}")
    return [reply["ok"] for reply in replies]


def working_days():
    day = datetime.date(YEAR, 1, 1)
    while day.year == YEAR:
        if day.weekday() < 6:
            yield day
        day += datetime.timedelta(days=1)


def weeks():
    """The year's working days by ISO week, as the timesheet page saves them."""
    by_week = {}
    for day in working_days():
        iso_year, week, _ = day.isocalendar()
        by_week.setdefault(f"{iso_year}-W{week:02d}", []).append(day)
    return by_week


def employee_projects(index, project_ids):
    count = 10 + index % 5
    start = (index * 7) % len(project_ids)
    return [project_ids[(start + k) % len(project_ids)] for k in range(count)]


def save_requests(employee, index, projects, foods):
    requests = []
    for week, days in weeks().items():
        day_records = []
        for day in days:
            number = day.toordinal()
            rows = [{"project_id": projects[(number + k * 5) % len(projects)], "hours": hours, "overtime": overtime}
                    for k, (hours, overtime) in enumerate(HOURS)]
            food = None if (number + index) % 7 == 0 else foods[(number + index) % len(foods)]
            day_records.append({"date": day.isoformat(), "food_id": food, "rows": rows})
        requests.append({"cmd": "save_timesheet",
                         "args": {"payload": {"employee_id": employee, "week": week, "days": day_records}}})
    return requests


def build(host, env, path, employees):
    """Builds the file at path for the number of employees (an existing file is kept)."""
    path = Path(path)
    if path.exists():
        return path
    partial = path.with_suffix(".partial")
    partial.unlink(missing_ok=True)
    run_host(host, env, [{"cmd": "confirm_default_db_path", "args": {}},
                         {"cmd": "set_db_path", "args": {"args": {"new_path": str(partial)}}}])
    master = [{"cmd": "add_grade", "args": {"args": {"name": f"Stufe {g}", "rate_eur_h": 18.0 + 3.1 * g}}}
              for g in range(1, 6)]
    master += [{"cmd": "add_employee", "args": {"id": "", "name":
                f"{FIRST_NAMES[e % len(FIRST_NAMES)]} {SURNAMES[e % len(SURNAMES)]} {e}"}} for e in range(employees)]
    master += [{"cmd": "add_project", "args": {"id": "", "name": f"Baustelle {p}"}} for p in range(1, PROJECTS + 1)]
    master += [{"cmd": "add_food", "args": {"id": "", "name": f"Essen {f}"}} for f in range(1, FOODS + 1)]
    run_host(host, env, master)
    staff, projects, foods, grades = run_host(host, env, [{"cmd": name, "args": {}} for name in
                                                          ("get_employees", "get_projects", "get_foods", "get_grades")])
    project_ids = sorted((p["id"] for p in projects), key=int)
    food_ids = [f["id"] for f in foods]
    requests = []
    for index, employee in enumerate(sorted(staff, key=lambda e: int(e["id"]))):
        requests.append({"cmd": "set_employee_grade", "args": {"args": {
            "employee_id": employee["id"], "grade_id": grades[index % len(grades)]["id"]}}})
        requests.append({"cmd": "set_employee_overtime_rate", "args": {"args": {
            "employee_id": employee["id"], "overtime_rate_eur_h": 24.0 + index % 4}}})
        requests += save_requests(employee["id"], index, employee_projects(index, project_ids), food_ids)
    run_host(host, env, requests)
    run_host(host, env, [{"cmd": "confirm_default_db_path", "args": {}}])
    partial.rename(path)
    return path
