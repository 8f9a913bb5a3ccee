// The site's plain HTML pages. Every inserted value goes through esc().

export const esc = (value: unknown): string =>
  String(value ?? "").replace(/[&<>"']/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[c]!);

export function page(title: string, body: string): string {
  return `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>${esc(title)} · Zorvanto</title>
<style>
body{font:15px/1.5 system-ui,sans-serif;max-width:40rem;margin:3rem auto;padding:0 1rem;color:#1d1b18}
h1{font-size:1.4rem}form{display:grid;gap:.6rem;max-width:22rem}input,button{font:inherit;padding:.45rem .6rem}
button{cursor:pointer}.error{color:#a3341f}table{border-collapse:collapse;width:100%}
td,th{text-align:left;padding:.3rem .5rem;border-bottom:1px solid #ddd}.muted{color:#6b645b}
</style></head><body>
${body}
</body></html>`;
}

export function loginPage(next: string, error: string | null, email = ""): string {
  return page("Sign in", `<h1>Sign in to Zorvanto</h1>
${error ? `<p class="error" role="alert">${esc(error)}</p>` : ""}
<form method="post" action="/login">
<input type="hidden" name="next" value="${esc(next)}">
<label>Email <input type="email" name="email" autocomplete="email" required value="${esc(email)}"></label>
<label>Password <input type="password" name="password" autocomplete="current-password" required></label>
<button type="submit">Sign in</button>
</form>
<p><a href="/login?mode=forgot">Forgot password?</a></p>`);
}

export function forgotPage(sent: boolean): string {
  if (sent) {
    return page("Reset your password", `<h1>Check your email</h1>
<p>If an account exists for that address, a link to reset its password is on its way.</p>
<p class="muted">This local site sends no email; ask whoever runs it to reset the password.</p>
<p><a href="/login">Back to sign in</a></p>`);
  }
  return page("Reset your password", `<h1>Reset your password</h1>
<form method="post" action="/login?mode=forgot">
<label>Email <input type="email" name="email" autocomplete="email" required></label>
<button type="submit">Send reset link</button>
</form>
<p><a href="/login">Back to sign in</a></p>`);
}

export function confirmDesktopPage(email: string, state: string, challenge: string, csrf: string): string {
  return page("Sign in to the desktop app", `<h1>Sign in to the Zorvanto desktop app?</h1>
<p>You are signed in as <strong>${esc(email)}</strong>. Continue to sign the desktop app in with this account.</p>
<form method="post" action="/desktop/sign-in">
<input type="hidden" name="state" value="${esc(state)}">
<input type="hidden" name="challenge" value="${esc(challenge)}">
<input type="hidden" name="csrf" value="${esc(csrf)}">
<button type="submit">Continue to Zorvanto</button>
</form>
<form method="post" action="/logout"><input type="hidden" name="csrf" value="${esc(csrf)}">
<input type="hidden" name="next" value="${esc(`/desktop/sign-in?state=${state}&challenge=${challenge}`)}">
<button type="submit">Not you? Sign out</button></form>`);
}

export function messagePage(title: string, message: string): string {
  return page(title, `<h1>${esc(title)}</h1><p>${esc(message)}</p>`);
}

export interface TimesheetRow {
  entry_date: string;
  project: string | null;
  task: string | null;
  notes: string | null;
  started_at: string | null;
  ended_at: string | null;
  duration_seconds: number | null;
}

const hm = (seconds: number | null): string => {
  if (seconds === null) return "running";
  const m = Math.floor(seconds / 60);
  return `${Math.floor(m / 60)}:${String(m % 60).padStart(2, "0")}`;
};

export function timesheetPage(email: string, rows: TimesheetRow[], csrf: string): string {
  const body = rows.length
    ? `<table><thead><tr><th>Day</th><th>Project</th><th>Task</th><th>Notes</th><th>Time</th></tr></thead><tbody>
${rows.map((r) => `<tr><td>${esc(r.entry_date)}</td><td>${esc(r.project ?? "…")}</td><td>${esc(r.task ?? "")}</td><td>${esc(r.notes ?? "")}</td><td>${esc(hm(r.duration_seconds))}</td></tr>`).join("\n")}
</tbody></table>`
    : `<p class="muted">No time tracked yet.</p>`;
  return page("Timesheet", `<h1>Timesheet</h1><p class="muted">${esc(email)}</p>
${body}
<form method="post" action="/logout"><input type="hidden" name="csrf" value="${esc(csrf)}"><button type="submit">Sign out</button></form>`);
}
