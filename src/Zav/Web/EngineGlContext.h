#pragma once
// The GL context the web engine draws with, shared with every other context
// of the process. Qt makes one at the application's start when asked by an
// attribute before the application object; that loads the GL driver and
// makes a context in every start, which costs the login window's first paint
// tens of milliseconds although most sessions never show a web page. So it is
// made here instead, the first time a web pane is asked for.

// Makes and installs the shared context once (on the UI thread), before the
// engine's libraries are loaded: they look for it when loaded, and draw
// without GL when it could not be made (a display without GL).
void MakeEngineGlContext();
