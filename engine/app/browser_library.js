// Page helpers that SDL2's browser code calls from JavaScript without declaring them (a
// toolchain's own SDL2 port adds them to every link). The window pulls them in.
mergeInto(LibraryManager.library, {
  discarena_sdl_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  discarena_sdl_helpers: function () {},
});
