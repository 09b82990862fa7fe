/*
 * Runs scripted gains, icon launches, landings, waits and resets through a CountUp and checks the
 * number shown after every step. Each script gets its own counter, set to 10, and its steps build
 * on one another, so their order matters. Gained value is either shared out among landing icons or
 * rolled in over time, and each script must end with the counter at rest.
 */
#include "game/screens/logic/CountUp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A script of what happens to a counter and what it shows after each step.
TEST(CountUp, CountsUpAsTheIconsLandAndByItselfWhenNoneFly) {
    // For a gain, Value is the new total, not the amount added: from 10, a gain to 10.5 with four
    // icons adds 0.125 per landing. Landings ignore Value.
    struct Step {
        char What;  // 'g' gain to Value, 'l' launched Value icons, 'd' one landed, 't' Value seconds, 's' set
        double Value;
        double Shows;  // after the step
    };
    struct Case {
        const char* Name;
        // When gains overlap, what is still unshown is split over the icons still flying: 0.75
        // left at 10.25 over 2 + 4 icons is again 0.125 each.
        std::vector<Step> Steps;
    } cases[] = {
        {"a triple's four bills",
         {{'g', 10.5, 10},
          {'l', 4, 10},
          {'t', 0.9, 10},
          {'d', 0, 10.125},
          {'d', 0, 10.25},
          {'d', 0, 10.375},
          {'d', 0, 10.5},
          {'t', 1, 10.5}}},
        {"no icons: rolls with the pulse",
         {{'g', 11, 10}, {'t', 0.5, 10}, {'t', 0.35, 10.75}, {'t', 0.3, 11}}},
        {"a second gain while bills fly carries on from what shows",
         {{'g', 10.5, 10},
          {'l', 4, 10},
          {'d', 0, 10.125},
          {'d', 0, 10.25},
          {'g', 11, 10.25},
          {'l', 4, 10.25},
          {'d', 0, 10.375},
          {'d', 0, 10.5},
          {'d', 0, 10.625},
          {'d', 0, 10.75},
          {'d', 0, 10.875},
          {'d', 0, 11}}},
        {"icons that flew before the balance came (a claim answered late)",
         {{'l', 8, 10}, {'d', 0, 10}, {'g', 14, 10}, {'d', 0, 10 + 4.0 / 7}, {'t', 5, 14}}},
        {"a spend and a reset show at once",
         {{'g', 10.5, 10},
          {'l', 4, 10},
          {'s', 0, 0},
          {'d', 0, 0},
          {'g', 3, 0},
          {'t', 0.6 + 0.5, 3},
          {'g', 1, 1}}},
        {"icons that never land do not hold the counter back",
         {{'g', 12, 10}, {'l', 8, 10}, {'d', 0, 10.25}, {'t', 3, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CountUp counter;
        counter.Set(10);
        for (std::size_t i = 0; i < c.Steps.size(); ++i) {
            const Step& s = c.Steps[i];
            switch (s.What) {
            case 'g':
                counter.Gain(s.Value);
                break;
            case 'l':
                counter.Launched(static_cast<int>(s.Value));
                break;
            case 'd':
                counter.Landed();
                break;
            case 't':
                counter.Advance(static_cast<float>(s.Value));
                break;
            case 's':
                counter.Set(s.Value);
                break;
            }
            EXPECT_NEAR(counter.Shown(), s.Shows, 1e-9) << "step " << i << " '" << s.What << "'";
        }
        // Reaching the right number is not enough; the counter must also report that it has
        // finished.
        EXPECT_FALSE(counter.IsCounting());
    }
}
