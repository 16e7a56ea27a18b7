#pragma once
// A search run as `zelmar3 search` plans it, on the files of a test's tree, with four jobs
// side by side; scratch is where their scratch files go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch_search.hpp"
#include "search/search_jobs.hpp"

namespace zelmar::test_support {

inline void run_batch_search_on(platform::Files& files, const std::vector<std::string>& args,
                                const std::filesystem::path& scratch) {
    const cli::ParsedBatchSearch parsed = cli::parse_batch_search(args);
    ASSERT_EQ(parsed.error, "");
    const cli::BatchPlan plan = cli::plan_batch_search(files, parsed.options);
    ASSERT_EQ(plan.error, "");
    search::run_search_jobs(files, plan.run, 4, scratch);
}

}  // namespace zelmar::test_support
