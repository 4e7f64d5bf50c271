/*
 * Saves a control shell to a memory stream and to a property bag, then loads each into a new
 * control made by the factory. Every piece is kept in a RoundTrip so the caller can check the
 * statuses and the saved data.
 */
#include "persistence_round_trip.h"

#include <gtest/gtest.h>

#include "automation/persistence.h"

namespace tarn::testing {
namespace {

LoadedCopy NewCopy(const ControlFactory& make) {
  LoadedCopy copy;
  copy.Control = make();
  // LoadedCopy declares Control before Shell, so the shell is destroyed first. Returning the copy
  // moves only the unique_ptrs, so the control stays at the address the shell was built on.
  copy.Shell = std::make_unique<automation::ControlShell>(*copy.Control);
  return copy;
}

}  // namespace

void SaveAndLoadBack(automation::ControlShell& original, const ControlFactory& make, RoundTrip& trip) {
  ASSERT_EQ(automation::SaveToStream(original, trip.Stream, false), kOk);
  ASSERT_EQ(automation::SaveToPropertyBag(original, trip.Bag, false), kOk);

  trip.FromStream = NewCopy(make);
  automation::MemoryStream loading(trip.Stream.Bytes());
  trip.FromStream.Load = automation::LoadFromStream(*trip.FromStream.Shell, loading);
  trip.FromBag = NewCopy(make);
  trip.FromBag.Load = automation::LoadFromPropertyBag(*trip.FromBag.Shell, trip.Bag);
}

automation::MemoryStream SavedStream(automation::ControlShell& shell) {
  automation::MemoryStream stream;
  // This uses EXPECT rather than ASSERT because gtest's fatal assertions work only in functions
  // that return void.
  EXPECT_EQ(automation::SaveToStream(shell, stream, false), kOk);
  return stream;
}

}  // namespace tarn::testing
