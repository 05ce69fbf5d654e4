#pragma once
// "Start configuration..." of the main view: what the dialog shows of the
// connection (the storage folders and the rights) is read on a worker
// first, and each search product's templates when its page is first shown.
class QWidget;

void ShowStartConfiguration(QWidget* anchor);
