// Each failure a test program reports begins with a line that names its
// case, before the lines that say where and what, which may come from a
// helper shared by many cases.
#ifndef MURVANT_FAILURE_NAMES_HPP
#define MURVANT_FAILURE_NAMES_HPP

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace failure_names {

// GoogleTest holds its lock while it tells of a result, so the case's
// name is kept from its start.
class Printer : public testing::EmptyTestEventListener {
    std::string name_;
    void OnTestStart(const testing::TestInfo &t) override
    {
        name_ = std::string(t.test_suite_name()) + "." + t.name();
    }
    void OnTestPartResult(const testing::TestPartResult &result) override
    {
        if (result.failed())
            (void)std::printf("%s failed:\n", name_.c_str());
        (void)std::fflush(stdout);
    }
};

// Puts the printer of the names before that of the results, which writes
// each failure as it comes. After testing::InitGoogleTest.
inline void install()
{
    testing::TestEventListeners &listeners = testing::UnitTest::GetInstance()->listeners();
    testing::TestEventListener *results = listeners.Release(listeners.default_result_printer());
    listeners.Append(new Printer);
    if (results != nullptr)
        listeners.Append(results);
}

} // namespace failure_names

#endif
