// The XEmbed item as a screen reader finds it: the accessible object the plug
// names to the tray in _XEMBED_AT_SPI_PATH, read over AT-SPI, has the tooltip's
// text as its name and description, in both languages and following the
// running time.
// Run with ZORVANTO_TEST_BACKEND=none; run.sh's default trayer.
// Started by run.sh: SCENARIO WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import { desktop, invokeShell, plug, project, scenario, startApp, step, until } from './harness.mjs';

await scenario(async () => {
  await startApp();
  // The object the tray names, then its children: the plug's window, read as a frame.
  const objects = () => {
    const out = desktop('accessible', plug().id);
    assert.ok(out !== null, 'the accessible object the plug names to the tray');
    return out
      .replace(/\n$/, '')
      .split('\n')
      .map((line) => {
        const [name, description] = line.split('\t');
        return { name, description };
      });
  };
  // The one text every object reads as name and description; null while they differ.
  const read = () => {
    const all = objects();
    assert.ok(all.length >= 2, `the named object and the plug's window under it: ${JSON.stringify(all)}`);
    const text = all[0].name;
    return all.every((o) => o.name === text && o.description === text) ? text : null;
  };
  const reads = (text) => () => read() === text;
  const paused = { label: '', signedIn: false };

  const languages = [
    ['en', 'Zorvanto \u2014 no timer running'],
    ['es', 'Zorvanto \u2014 sin timer activo'],
  ];
  for (const [lang, idle] of languages) {
    await invokeShell('set_language', { lang });
    await until(reads(idle), `"${idle}" with no timer (${lang}): ${JSON.stringify(objects())}`);
    step(`no timer (${lang}): name and description read "${idle}"`);

    // Started a second and a half ago: the first text is 0:00:01, and each tick
    // of the clock gives the next second.
    await invokeShell('set_tray_timer', { startedAtMs: Date.now() - 1500, baseSecs: 0, label: project });
    const seconds = [];
    await until(() => {
      const now = read();
      if (now === null || (now === idle && seconds.length === 0)) return false;
      const m = new RegExp(`^${project} \u2014 0:00:0(\\d)$`).exec(now);
      assert.ok(m, `the running text: ${JSON.stringify(now)}`);
      if (seconds.at(-1) !== +m[1]) seconds.push(+m[1]);
      return seconds.length >= 3;
    }, `three seconds of the running timer (${lang})`);
    assert.ok(seconds[0] >= 1, `the first running text counts the second already run: ${seconds}`);
    seconds.forEach((s, i) => i && assert.ok(s > seconds[i - 1], `the running time goes forward: ${seconds}`));
    step(`running (${lang}): "${project} \u2014 0:00:0N" read at ${seconds.join(', ')} seconds`);

    await invokeShell('set_tray_timer', paused);
    await until(reads(idle), `"${idle}" after the timer stopped (${lang}): ${JSON.stringify(objects())}`);
  }
  console.log('whole app: all checks passed');
});
