#pragma once
// The package name and version this build ships as. CMake passes the project's version; these
// defaults keep a source compiled on its own building.

#ifndef DISCARENA_PACKAGE_NAME
#define DISCARENA_PACKAGE_NAME "com.discarena.game"
#endif
#ifndef DISCARENA_VERSION
#define DISCARENA_VERSION "0.1.0"
#endif
