#ifndef YB_APP_GENERALSTATS_H
#define YB_APP_GENERALSTATS_H

#include "app/csvstream.h"

#include <string>
#include <vector>

// The statistics CSV file: one header line written at construction, one row
// per saveRow. Header and row come from one walk over the column blocks, so
// they cannot drift apart; a row whose drugs, extents or TGF-beta receptor
// mode differ from the header's is refused rather than written misaligned.
//
// The stream throws std::ios_base::failure on a failed write (bad bit or
// fail bit); the cells written before it stay in the file.
class GeneralStats : public oCSVStream
{
public:
  GeneralStats(std::ostream* stream, const YbSimulation& sim, const std::string& label, const std::string& fileName,
               int csvInterval);

  void outputHeader(const YbSimulation& sim) override;
  void saveRow(const YbSimulation& sim) override;

private:
  // What decides the header's variable columns.
  struct Layout
  {
    bool tgfbOde = false;
    std::vector<std::string> drugs;
    std::vector<std::string> extents;
    bool operator==(const Layout& o) const { return tgfbOde == o.tgfbOde && drugs == o.drugs && extents == o.extents; }
  };
  static Layout layoutOf(const YbSimulation& sim);
  static bool sameLayout(const Layout& layout, const YbSimulation& sim);

  Layout _layout;
};

#endif
