/*
 * Checks that a library is opened on first need from a list of candidate files, and that a failure
 * leaves a reason and no symbols. Symbols are asked for by their index in the name table given to
 * the constructor: Symbol opens the library if necessary, while SymbolIfOpen only looks.
 */
#include "engine/platform/shared_library.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace engine {
namespace {

using Length = std::size_t (*)(const char*);

const char* const kStringFunctions[] = {"strlen", "strchr"};

TEST(SharedLibrary, OpensTheFirstFileThatLoadsAndFindsItsSymbols) {
  SharedLibrary library({"libdiscarena-none.so.9", "libc.so.6"}, kStringFunctions, 2);
  EXPECT_EQ(library.SymbolIfOpen(0), nullptr) << "nothing is opened before it is needed";
  EXPECT_EQ(library.error(), "");
  auto length = reinterpret_cast<Length>(library.Symbol(0));
  ASSERT_NE(length, nullptr) << library.error();
  EXPECT_EQ(length("arena"), 5u);
  EXPECT_EQ(library.SymbolIfOpen(1), library.Symbol(1));
  // The first candidate's failure leaves no error behind once a later one has loaded.
  EXPECT_EQ(library.error(), "");
}

TEST(SharedLibrary, AnUnusableLibrarySaysWhyAndGivesNoSymbols) {
  const char* const withMissing[] = {"strlen", "discarena_no_such_function"};
  struct Case {
    std::initializer_list<const char*> files;
    const char* const* symbols;
    std::string reason;
  } cases[] = {
      {{"libdiscarena-none.so.9", "libdiscarena-none.so.8"}, kStringFunctions,
       "libdiscarena-none.so.9 cannot be opened: "},
      {{"libc.so.6"}, withMissing, "libc.so.6 lacks discarena_no_such_function"},
  };
  for (const Case& c : cases) {
    SharedLibrary library(c.files, c.symbols, 2);
    SCOPED_TRACE(c.reason);
    EXPECT_FALSE(library.Open());
    EXPECT_EQ(library.Symbol(0), nullptr) << "a library lacking one symbol is refused as a whole";
    EXPECT_EQ(library.SymbolIfOpen(0), nullptr);
    // rfind from position 0 matches only at the start, so the system's own wording after the colon
    // stays unchecked.
    EXPECT_EQ(library.error().rfind(c.reason, 0), 0u) << library.error();
    EXPECT_FALSE(library.Open()) << "tried once";
  }
}

}  // namespace
}  // namespace engine
