// Resource ids of the help window (HelpWindow.rc).
#pragma once

#define IDS_HELP_CAPTION 6800  // the caption, %s the page's title
#define IDS_HELP_BACK 6801
#define IDS_HELP_FORWARD 6802
#define IDS_HELP_CONTENTS 6803
