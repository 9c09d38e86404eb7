// The browser side of the platform layer, run before main.

// The data folder is mounted on IndexedDB and filled from what the page kept there, so the game
// reads its progress, statistics, pending events and installation id as files.
Module["preRun"] = [].concat(Module["preRun"] || [], function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("discarena-data");
  FS.syncfs(true, function (error) {
    if (error) console.warn("The saved game data could not be read; the game starts afresh.");
    removeRunDependency("discarena-data");
  });
});

// Facts the game asks the browser for: 0 the device model, 1 the locale's region, 2 the page's
// version (its application-version meta tag).
Module["discarenaFact"] = function (which) {
  if (which === 0) {
    var agent = navigator.userAgent || "";
    var android = /Android[^;)]*;\s*([^;)]+?)(?:\s+Build\/[^;)]*)?[;)]/.exec(agent);
    // Browsers that trim their user agent name every phone "K".
    if (android && android[1] !== "K") return android[1].trim();
    if (/iPhone/.test(agent)) return "iPhone";
    if (/iPad/.test(agent)) return "iPad";
    if (/Android/.test(agent)) return "Android phone";
    var platform = (navigator.userAgentData && navigator.userAgentData.platform) || navigator.platform || "";
    return platform ? platform + " browser" : "Browser";
  }
  if (which === 1) {
    var language = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    try {
      return (language && new Intl.Locale(language).region) || "";
    } catch (e) {
      return "";
    }
  }
  if (which === 2) {
    var meta = document.querySelector("meta[name=application-version]");
    return meta ? meta.getAttribute("content") || "" : "";
  }
  return "";
};
