/*
 * Runs a table of raw driver statuses through the static InesBackend::MapDriverStatus and compares
 * the VISA error for each, with no board, host or fixture involved.
 */
#include <gtest/gtest.h>

#include "InesBackend.h"

namespace passport::ines {
namespace {

TEST(MapDriverStatus, TheErrorClassIsTheStatusModulo30) {
    struct Case {
        int status;
        ViStatus visa;
    };
    // The rows above 30 show the reduction: 31 leaves 1 and so no listeners, 36 leaves 6 and so a
    // time-out, 223 leaves 13 and so a bus error. 30 and 60 leave 0, yet they map to
    // VI_ERROR_SYSTEM_ERROR and not to success.
    for (const Case& c : {
             Case{1, VI_ERROR_NLISTENERS},
             Case{2, VI_ERROR_NLISTENERS},
             Case{5, VI_ERROR_NLISTENERS},
             Case{31, VI_ERROR_NLISTENERS},
             Case{3, VI_ERROR_INV_PARAMETER},
             Case{14, VI_ERROR_INV_PARAMETER},
             Case{15, VI_ERROR_INV_PARAMETER},
             Case{16, VI_ERROR_INV_PARAMETER},
             Case{4, VI_ERROR_RSRC_NFOUND},
             Case{6, VI_ERROR_TMO},
             Case{36, VI_ERROR_TMO},
             Case{7, VI_ERROR_NCIC},
             Case{8, VI_ERROR_NCIC},
             Case{9, VI_ERROR_NSYS_CNTLR},
             Case{10, VI_ERROR_BERR},
             Case{13, VI_ERROR_BERR},
             Case{223, VI_ERROR_BERR},
             Case{17, VI_ERROR_SYSTEM_ERROR},
             Case{22, VI_ERROR_SYSTEM_ERROR},
             Case{23, VI_ERROR_SYSTEM_ERROR},
             Case{29, VI_ERROR_SYSTEM_ERROR},
             Case{30, VI_ERROR_SYSTEM_ERROR},
             Case{60, VI_ERROR_SYSTEM_ERROR},
             // The remainder keeps the sign: no negative status has an error class.
             Case{-6, VI_ERROR_SYSTEM_ERROR},
             Case{-1, VI_ERROR_SYSTEM_ERROR},
             Case{-29, VI_ERROR_SYSTEM_ERROR},
         }) {
        EXPECT_EQ(InesBackend::MapDriverStatus(c.status), c.visa) << c.status;
    }
}

}  // namespace
}  // namespace passport::ines
