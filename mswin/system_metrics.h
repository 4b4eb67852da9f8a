// Platform metric indexes (the SM_* numbers) and the table that answers them where the platform
// does not: the sizes of a standard desktop at 96 pixels per inch, scaled to a resolution.
#pragma once

namespace mswin {

inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXSIZEFRAME = 32;
inline constexpr int SM_CYSIZEFRAME = 33;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CXMENUCHECK = 71;
inline constexpr int SM_CYMENUCHECK = 72;
inline constexpr int SM_CXPADDEDBORDER = 92;

// The metric at 96 pixels per inch; 0 for an index the table does not hold.
int base_metric(int index);
// The metric scaled to the resolution (ppi / 96, rounded); 0 for an unknown index.
int scaled_metric(int index, int ppi);
// The odd multiple of the scaling unit `unit` nearest below a button size `value` scaled by the
// top frame margin against the caption height: at least one unit, whatever the margin.
int button_metric(int value, int top_margin, int caption, int unit);

}  // namespace mswin
