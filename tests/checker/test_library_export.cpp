// The built libinsce32.so loaded by its path, as the plug-in loads it by file name: the
// export is visible under its C name and answers, and the rules' C++ symbols stay hidden.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using CheckFunction = int (*)(const char *, const char *);

class LoadedLibrary {
public:
    explicit LoadedLibrary(const char *path) : m_handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    LoadedLibrary(const LoadedLibrary &) = delete;
    LoadedLibrary &operator=(const LoadedLibrary &) = delete;

    void *handle() const { return m_handle; }
    void *symbol(const char *name) const { return dlsym(m_handle, name); }

private:
    void *m_handle;
};

TEST(LibraryExport, LoadsByPathAndAnswers)
{
    const LoadedLibrary library(INSCE32_LIBRARY_PATH);
    ASSERT_NE(library.handle(), nullptr) << dlerror();
    const auto check = reinterpret_cast<CheckFunction>(library.symbol("ConsisteInscricaoEstadual"));
    ASSERT_NE(check, nullptr) << "ConsisteInscricaoEstadual is not exported";
    EXPECT_EQ(check("110042490114", "SP"), 0);
    EXPECT_EQ(check("110042490115", "SP"), 1);
    EXPECT_EQ(check("P011004243002", "sp"), 0);
    EXPECT_EQ(check("ISENTO", "SP"), 1);
}

TEST(LibraryExport, KeepsTheRulesHidden)
{
    const LoadedLibrary library(INSCE32_LIBRARY_PATH);
    ASSERT_NE(library.handle(), nullptr) << dlerror();
    // The C++ face's functions, by their mangled names.
    EXPECT_EQ(library.symbol("_ZN7checker19isValidRegistrationESt17basic_string_viewIcSt11char_traitsIcEES3_"),
              nullptr);
    EXPECT_EQ(library.symbol("_ZN7checker9findStateESt17basic_string_viewIcSt11char_traitsIcEE"), nullptr);
}

} // namespace
