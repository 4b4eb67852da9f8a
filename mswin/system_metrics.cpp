// The metric table of a standard desktop and the button metric of custom frames.
#include "mswin/system_metrics.h"

#include "gool/resolution.h"

namespace mswin {

int base_metric(int index) {
  switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXSIZE: return 36;
    case SM_CYSIZE: return 22;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 15;
    case SM_CXPADDEDBORDER: return 4;
    default: return 0;
  }
}

int scaled_metric(int index, int ppi) {
  if (ppi <= 0) ppi = 96;
  return gool::mul_div(base_metric(index), ppi, 96);
}

int button_metric(int value, int top_margin, int caption, int unit) {
  // A unit below one device pixel counts as one; an undecorated window (margin 0) still gets one
  // unit rather than a negative size.
  if (unit < 1) unit = 1;
  int n = caption > 0 ? gool::mul_div(value, top_margin, caption) : 0;
  int q = n / unit;
  if (q % 2 == 0) q -= 1;
  if (q < 1) q = 1;
  return q * unit;
}

}  // namespace mswin
