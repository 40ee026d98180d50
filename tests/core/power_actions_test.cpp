// The power actions' table: which option chooses each action, and whether the machine can do it
// (an action it cannot do is refused on the command line before anything else happens).
#include "app/power_actions.h"

#include <gtest/gtest.h>

#include "tests/core/fake_countdown_view.h"

namespace {

TEST(PowerActions, EachRowHasItsOptionAndItsAvailability) {
  const struct {
    PowerActionId id;
    ControlId option;
    bool availableWithHibernation, availableWithoutHibernation;
  } rows[] = {
      {PowerActionId::PowerOff, ControlId::RadioGroup_ShutDownVariante_ShutDown, true, true},
      {PowerActionId::Hibernate, ControlId::RadioGroup_ShutDownVariante_Hibernate, true, false},
  };
  ASSERT_EQ(std::size(rows), powerActions().size());
  for (const auto& row : rows) {
    const PowerActionEntry& entry = powerAction(row.id);
    SCOPED_TRACE(std::string(entry.switchName));
    EXPECT_EQ(entry.id, row.id);
    EXPECT_EQ(entry.option, row.option);
    RecordingPowerControl power;
    power.hibernateAvailable = true;
    EXPECT_EQ(entry.available(power), row.availableWithHibernation);
    power.hibernateAvailable = false;
    EXPECT_EQ(entry.available(power), row.availableWithoutHibernation);
    EXPECT_TRUE(power.actions.empty()) << "asking must not act";
    if (!row.availableWithoutHibernation) {
      EXPECT_NE(entry.unavailable, 0) << "a refusal needs its text";
    }
  }
}

}  // namespace
