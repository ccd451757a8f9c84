// The ids of the picture dialog's preview pane, shared by its template in
// quenderel.rc and the code that fills it.
#pragma once

#define IDD_PICTURE_PREVIEW 200
#define IDC_PREVIEW_PICTURE 201
#define IDC_PREVIEW_SIZE 202
