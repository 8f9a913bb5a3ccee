// A Wayland session whose desktop portal offers no global shortcuts (GNOME 43,
// sway): the shortcuts stay X grabs, which reach the program only while an X11
// window has the focus, and Settings says so instead of "from any app".
// Started by run.sh with ZORVANTO_TEST_SESSION=wayland ZORVANTO_TEST_PORTAL=bare.
import assert from 'node:assert/strict';
import { driver, scenario, signIn, startApp, step, tryRun, until, xdotool } from './harness.mjs';

const NOTE =
  'On this desktop these reach Zorvanto only while one of its windows or another X11 window has focus. Hold two of Ctrl, Alt and Super and press a key; Delete removes one.';
const paragraphs = () => driver.execute("return [...document.querySelectorAll('p')].map((p) => p.textContent)");
const popover = () => tryRun('xdotool', ['search', '--onlyvisible', '--name', '^Zorvanto$'])?.trim() || null;

await scenario(async () => {
  await startApp();
  await signIn();
  await driver.click(await driver.waitFor("//button[@aria-label='Settings']"));
  await until(async () => (await paragraphs()).includes(NOTE), 'the note that the shortcuts need an X11 window focused');
  step(`Settings: "${NOTE}"`);

  // Still X grabs: with the popover (an X11 window) focused, the open shortcut closes it.
  await until(popover, 'the popover');
  xdotool('key', 'ctrl+alt+super+t');
  await until(() => !popover(), 'the open shortcut to close the popover');
  assert.equal(popover(), null);
  step('the open shortcut, an X grab, closed the focused popover');
  console.log('whole app: all checks passed');
});
