// Resource ids of the toolkit. The toolkit's resources (Toolkit.rc) are compiled into every program
// that uses the toolkit: its resource script includes Toolkit.rc, and the toolkit loads them from
// the module named in tkAfxData.hInstance.
#pragma once

// Cursors
#define IDC_TK_DRAGCOPY 4509 // dragging that copies
#define IDC_TK_DRAGMOVE 4510 // dragging that moves
#define IDC_TK_HAND 4511     // pointing at a folder header of the shortcut bar
#define IDC_TK_COLSPLIT 4512 // over a bar that separates columns
#define IDC_TK_DRAGNONE 4513 // dragging over a place that accepts nothing
#define IDC_TK_ROWSPLIT 4514 // over a bar that separates rows
#define IDC_TK_SPARE 4515    // loaded with the others, shown by no class

// Bitmaps
#define IDB_TK_FRAME_GLYPHS 4656 // 10 x 10 on magenta: minimise, restore, close, expand
#define IDB_TK_CHECKBOXES 4672   // check boxes of check lists: unchecked, checked, indeterminate
#define IDB_TK_BROWSE_GLYPHS 4501 // eight 11 x 11 glyphs on magenta; 4 is the browse menu's arrow
#define IDB_TK_EDIT_LIST 4505     // 14 x 12 on magenta: new, delete, move up, move down
#define IDB_TK_DOCK_GLYPHS 4507  // 10 x 10 on magenta: a docking window's hide, expand, restore

// Icons
#define IDI_TK_WINDOW_LIST 4508 // the caption of the window list

// Strings
#define IDS_TK_SETTINGS_PATH 4533   // the key of a toolbar's saved layout
#define IDS_TK_BAR_STATE_NAME 4541  // its value: profile name and bar id
#define IDS_TK_RECENT_ITEM_LIST 4539 // registry section of the recently chosen rarely used commands
#define IDS_TK_RECENT_ITEM 4540      // its values, numbered from 1
#define IDS_TK_COMCTL_VERSION 4548 // the common-controls library is too old
#define IDS_TK_CUSTOMIZE 4550       // the bars menu's item that opens the customize sheet
#define IDS_TK_DOCKED_WINDOW 4556   // a docking window without a title in the bars menu
#define IDS_TK_TOOLBAR 4558         // a toolbar without a title in the bars menu
#define IDS_TK_STATUS_BAR 4560      // the status bar in the bars menu
#define IDS_TK_MENU_BAR 4644        // the menu bar's title
#define IDS_TK_CONTROL_BAR 4645     // another bar without a title in the bars menu
#define IDS_TK_MORE_WINDOWS 4653    // the window list's last item (65289)
#define IDS_TK_MINIMIZE_WINDOW 4660 // tips of the frame buttons of a maximized child
#define IDS_TK_RESTORE_WINDOW 4661
#define IDS_TK_CLOSE_WINDOW 4662
#define IDS_TK_CLOSE 4585           // tip of a floating frame's close button; the customize sheet's Cancel
#define IDS_TK_CUSTOMIZE_CAPTION 4646 // the customize sheet's caption
#define IDS_TK_TOOLBAR_OPTIONS 4663 // tip of its expand button
#define IDS_TK_NO_COMMAND_TEXT 4566   // the title of a command without a string of its own
#define IDS_TK_ASK_RESET_TOOLBAR 4652 // the question before a toolbar goes back to its default buttons
#define IDS_TK_CHOOSE_FOLDER 4555      // the folder chooser's title
#define IDS_TK_BROWSE 4565             // the caption of a browse button that opens a dialog
#define IDS_TK_DEFAULT_EXT 4567        // a browse edit's default extension of files
#define IDS_TK_ALL_FILES_FILTER 4568   // and its filter
#define IDS_TK_CHOOSE_FOLDER_NAME 4569 // its folder chooser's title
#define IDS_TK_FOLDERS_CAPTION 4650    // an edit list's caption unless it is given another
#define IDS_TK_EMPTY_BAR_NAME 4559    // the toolbar-name dialog refuses an empty name
#define IDS_TK_BAR_NAME_TAKEN 4561    // and a name another bar carries (%s: the name)
#define IDS_TK_BAR_LIMIT 4562         // no name or id is left for a new bar
#define IDS_TK_NEW_BAR_NAME 4563      // the proposed name of a new bar (%d: a counter from 1)
#define IDS_TK_ASK_DELETE_BAR 4564    // the question before a user-defined bar is deleted (%s: its title)
#define IDS_TK_CUSTOMIZE_TOOLBAR 53782 // the command that opens the customize sheet
#define IDS_TK_SHOW_FULL_MENUS 53783 // the command that shows shortened menus in full
#define IDS_TK_DOCK_HIDE 5511   // tips of a docking window's caption buttons (their control ids)
#define IDS_TK_DOCK_EXPAND 5512

// Context menus: 4519 holds the shortcut bar's popup (first) and the edit's popup (second); the
// toolbars give their command pictures.
#define IDR_TK_CONTEXT_MENUS 4519
#define IDR_TK_OUTBAR_PICTURES 4521
#define IDR_TK_EDIT_PICTURES 4524

// Commands of the shortcut bar's context menu, and the texts of its added entries
#define ID_TK_OUTBAR_LARGEICONS 53778
#define ID_TK_OUTBAR_SMALLICONS 53779
#define ID_TK_OUTBAR_REMOVE 53780
#define ID_TK_OUTBAR_RENAME 53781
#define IDS_TK_OUTBAR_REMOVE_ITEM 53780
#define IDS_TK_OUTBAR_RENAME_ITEM 53781
#define IDS_TK_OUTBAR_REMOVE_FOLDER 53784
#define IDS_TK_OUTBAR_RENAME_FOLDER 53785

// The colour popup, the colour dialog and its pages
#define IDS_TK_COLOR_FIRST_NAME 4586 // names of the palette colours: 4586-4632
#define IDS_TK_COLOR_NOFILL 4633     // the popup's first item in no-fill mode, and its tip
#define IDS_TK_COLOR_NOFILL_TIP 4634
#define IDS_TK_COLOR_AUTOMATIC 4635  // the first item otherwise, and its tip
#define IDS_TK_COLOR_AUTOMATIC_TIP 4636
#define IDS_TK_COLOR_MORE 4637       // the item that opens the colour dialog, and its tip
#define IDS_TK_COLOR_MORE_TIP 4638
#define IDS_TK_COLOR_STANDARD 4639   // the label above the 16 colours
#define IDS_TK_COLOR_DIALOG 4647     // the colour dialog's caption
#define IDS_TK_COLOR_NEW 4648        // above and below its preview
#define IDS_TK_COLOR_CURRENT 4649
#define IDS_TK_COLOR_HEX 4671        // above the hexadecimal value
#define IDD_TK_COLOR_STANDARD 4531   // the dialog's pages
#define IDD_TK_COLOR_CUSTOM 4532
#define IDC_TK_COLOR_LABEL 5532
#define IDC_TK_COLOR_HEXAGON 5552
#define IDC_TK_COLOR_SPECTRUM 5550
#define IDC_TK_COLOR_LUMINANCE 5551
#define IDC_TK_COLOR_HUE_LABEL 5546
#define IDC_TK_COLOR_HUE 5537
#define IDC_TK_COLOR_HUE_SPIN 5534
#define IDC_TK_COLOR_SAT_LABEL 5545
#define IDC_TK_COLOR_SAT 5536
#define IDC_TK_COLOR_SAT_SPIN 5538
#define IDC_TK_COLOR_LUM_LABEL 5544
#define IDC_TK_COLOR_LUM 5535
#define IDC_TK_COLOR_LUM_SPIN 5539
#define IDC_TK_COLOR_RED_LABEL 5547
#define IDC_TK_COLOR_RED 5531
#define IDC_TK_COLOR_RED_SPIN 5541
#define IDC_TK_COLOR_GREEN_LABEL 5548
#define IDC_TK_COLOR_GREEN 5533
#define IDC_TK_COLOR_GREEN_SPIN 5542
#define IDC_TK_COLOR_BLUE_LABEL 5549
#define IDC_TK_COLOR_BLUE 5540
#define IDC_TK_COLOR_BLUE_SPIN 5543

// The browse edit and the edit list: control ids (the edit list's button ids are their tips'
// strings as well)
#define IDC_TK_EDIT_GROUP 5501
#define IDC_TK_ITEM_EDIT 5503
#define IDC_TK_EDIT_NEW 5517
#define IDC_TK_EDIT_DELETE 5518
#define IDC_TK_EDIT_UP 5519
#define IDC_TK_EDIT_DOWN 5520
#define IDC_TK_BROWSE_BUTTON 5521
// The customize sheet's toolbars and commands pages, and the toolbar-name dialog
#define IDD_TK_CUST_TOOLBARS 4527
#define IDD_TK_CUST_COMMANDS 4528
#define IDD_TK_TOOLBAR_NAME 4530
#define IDC_TK_BAR_NAME 5502         // the name dialog's edit
#define IDC_TK_BAR_LIST 5504         // the toolbars page's check list of bars
#define IDC_TK_CATEGORY_LIST 5505    // the commands page's categories
#define IDC_TK_COMMAND_LIST 5506     // and the commands of the selected one
#define IDC_TK_BAR_LIST_LABEL 5507
#define IDC_TK_CATEGORY_LABEL 5508
#define IDC_TK_COMMAND_LABEL 5509
#define IDC_TK_SELECTED_COMMAND 5510 // "Ausgewähltes Kommando:", greyed while there is no description
#define IDC_TK_BAR_NEW 5517
#define IDC_TK_BAR_DELETE 5518
#define IDC_TK_BAR_RENAME 5525
#define IDC_TK_BAR_RESET 5526
#define IDC_TK_DESCRIPTION 5527

// The customize sheet's keyboard, tools and options pages
#define IDD_TK_CUST_TOOLS 4517
#define IDD_TK_CUST_OPTIONS 4518
#define IDD_TK_CUST_KEYBOARD 4529
#define IDS_TK_ASK_REASSIGN_KEY 4659    // the key belongs to another command (%s: its name)
#define IDS_TK_TOOLS_TITLE 4664         // the Tools menu's title
#define IDS_TK_INVALID_TOOL 4665        // a tool that is neither a file nor a web address
#define IDS_TK_ASK_RESET_KEYS 4666      // the question before the keyboard goes back to the program's own
#define IDS_TK_ASK_RESET_PERSONAL 4667  // the question before the personal menu settings are reset
#define IDS_TK_TOOLS_FOLDER_PROMPT 4668 // the command edit's folder prompt
#define IDS_TK_TOOLS_FILTER 4669        // the command edit's file types
#define IDS_TK_TOOLS_CAPTION 4670       // the tool list's caption
#define IDS_TK_ANIMATION_FIRST 4672     // the menu animations: 4672-4677
#define IDC_TK_TOOL_LIST 4664
#define IDC_TK_TOOL_COMMAND 4665
#define IDC_TK_TOOL_ARGS 4666
#define IDC_TK_TOOL_DIRECTORY 4667
#define IDC_TK_TOOL_COMMAND_LABEL 4668
#define IDC_TK_TOOL_ARGS_LABEL 4669
#define IDC_TK_TOOL_DIRECTORY_LABEL 4670
#define IDC_TK_KEY_COMMANDS_LABEL 5509
#define IDC_TK_KEY_COMMANDS 5561
#define IDC_TK_KEY_SHORTCUTS 5562
#define IDC_TK_KEY_NEW 5564
#define IDC_TK_KEY_CATEGORY 5565
#define IDC_TK_KEY_ASSIGN 5566
#define IDC_TK_KEY_REMOVE_ALL 5567
#define IDC_TK_KEY_REMOVE 5568
#define IDC_TK_KEY_NEW_LABEL 5570
#define IDC_TK_KEY_SHORTCUTS_LABEL 5571
#define IDC_TK_KEY_ASSIGNED 5572
#define IDC_TK_KEY_DESCRIPTION 5573
#define IDC_TK_KEY_DESCRIPTION_LABEL 5574
#define IDC_TK_OPT_RESET_PERSONAL 5526
#define IDC_TK_OPT_SHADOWS 5528
#define IDC_TK_OPT_RECENTLY_USED 5529
#define IDC_TK_OPT_FULL_MENUS_DELAY 5530
#define IDC_TK_OPT_TOOLTIPS 5531
#define IDC_TK_OPT_ACCEL_TIPS 5532
#define IDC_TK_OPT_FULL_DRAG 5575
#define IDC_TK_OPT_PERSONAL_LABEL 5576
#define IDC_TK_OPT_MORE_LABEL 5577
#define IDC_TK_OPT_PERSONAL_LINE 5578
#define IDC_TK_OPT_MORE_LINE 5579
#define IDC_TK_OPT_ANIMATION 5582
// A docking window's caption buttons, and the tab control of a tab control bar
#define ID_TK_DOCK_HIDE 5511
#define ID_TK_DOCK_EXPAND 5512
#define ID_TK_TABCTRLBAR_TAB 12320

// The window list of an MDI frame
#define IDD_TK_WINDOW_LIST 4516
#define IDC_TK_WL_LIST 5553
#define IDC_TK_WL_CASCADE 5554
#define IDC_TK_WL_MINIMIZE 5555
#define IDC_TK_WL_CLOSE 5556
#define IDC_TK_WL_SAVE 5557
#define IDC_TK_WL_TILE_HORZ 5558 // one above the other
#define IDC_TK_WL_TILE_VERT 5559 // side by side
#define IDC_TK_WL_ACTIVATE 5560
