// The send record: which list a target and type name in each edition, the
// duplicate rules of adding, the notes block and the message text.
#include "Send/SendData.h"

#include <gtest/gtest.h>

namespace {

// AddEntry and SetEntries return the size of the list after the call, so an ignored duplicate
// returns 1 again and a type without a list returns 0. Users share one list across types, while
// addresses keep types 0 and 1 apart.
TEST(SendData, ListsFollowTargetTypeAndEdition) {
  CSendData d;
  EXPECT_EQ(d.AddEntry(u"a"_qs, kTargetZav, 0), 1);
  EXPECT_EQ(d.AddEntry(u"a"_qs, kTargetZav, 5), 1) << "one list of users for every type, no duplicate";
  EXPECT_EQ(d.AddEntry(u"x"_qs, kTargetNevo, 2), 0) << "stations have types 0 and 1 only";
  EXPECT_TRUE(d.GetEntries(kTargetNevo, 2).isEmpty());
  EXPECT_EQ(d.SetEntries({u"s"_qs, u"s"_qs}, kTargetNevo, 1), 2) << "setting keeps duplicates";
  EXPECT_EQ(d.GetEntriesText(kTargetNevo, 1), u"s; s"_qs);
  d.AddEntry(u"cc@x.org"_qs, kTargetEmail, 1);
  EXPECT_EQ(d.GetEntryCount(kTargetEmail, 0), 0);
  EXPECT_EQ(d.GetEntryCount(kTargetEmail, 1), 1);
  d.m_nTarget = kTargetEmail;
  EXPECT_EQ(d.GetEntries(kTargetCurrent, 1), QStringList{u"cc@x.org"_qs});

  // Target 3: names outside the Kiv edition, folder ids inside it or with the flag.
  d.AddEntry(u"redakteur"_qs, kTargetZorb, 0);
  d.AddZorbFolder(u"F1"_qs);
  EXPECT_EQ(d.GetEntries(kTargetZorb, 1), QStringList{u"redakteur"_qs});
  // The flag changes which list target 3 reads: redakteur before, F1 after. Nothing is moved
  // between the two lists.
  d.SetZorbFolderTargets(true);
  EXPECT_EQ(d.GetEntries(kTargetZorb, 0), QStringList{u"F1"_qs});
  CSendData kiv(true);
  // In the Kiv edition AddEntry for target 3 writes to the folder list itself. Adding F2 once more
  // through AddZorbFolder therefore meets the same list and is dropped as a duplicate.
  kiv.AddEntry(u"F2"_qs, kTargetZorb, 0);
  kiv.AddZorbFolder(u"F2"_qs);
  EXPECT_EQ(kiv.GetEntries(kTargetZorb, 0), QStringList{u"F2"_qs});
}

// Two differing notes give no text unless keeping all is on; two equal ones collapse to a single
// note when it is off. The notes block opens with a line break that the message text removes, so
// "\r\ngleich\r\n" becomes "gleich\r\n".
TEST(SendData, NotesAndMessageText) {
  CSendData d;
  d.AddNote(u"eins"_qs);
  d.AddNote(u"zwei"_qs);
  EXPECT_EQ(d.GetNotesText(false), QString()) << "differing notes count only when all are kept";
  d.SetKeepAllNotes(true);
  EXPECT_EQ(d.GetNotesText(true), u"<p>eins</p><p>zwei</p>\r\n"_qs);
  d.ClearNotes();
  d.AddNote(u"gleich"_qs);
  d.AddNote(u"gleich"_qs);
  d.SetKeepAllNotes(false);
  EXPECT_EQ(d.GetNotesText(false), u"\r\ngleich\r\n"_qs);
  EXPECT_EQ(d.GetMessageText(false, false), u"gleich\r\n"_qs) << "leading line breaks go";

  // The notes are cleared first so that the message is built from the text alone. The first
  // argument adds the caption, the second turns line breaks into markup, and the closing line
  // break stays plain. An empty text yields nothing at all, not a lone caption.
  d.ClearNotes();
  d.SetText(u"a\r\nb"_qs);
  EXPECT_EQ(d.GetMessageText(false, true), u"a<br/>b\r\n"_qs);
  d.SetTextCaption(u"Persönliche Nachricht:"_qs);
  EXPECT_EQ(d.GetMessageText(true, false), u"Persönliche Nachricht: a\r\nb\r\n"_qs);
  d.SetText({});
  EXPECT_EQ(d.GetMessageText(true, false), QString());
  d.AppendText(u"x"_qs);
  d.AppendText(u"y"_qs);
  EXPECT_EQ(d.GetText(), u"x; y"_qs);
}

TEST(SendData, ClearReadsTheKeysAndTheOptionAndKeepsTheNotification) {
  bool shift = true, ctrl = false;
  unsigned option = 0;
  SendDataEnvironment env;
  // The callbacks capture by reference, so changing shift or option later is seen the next time
  // the record asks. The constructor asks once and Clear asks again, which lets one record pass
  // through both states.
  env.shiftDown = [&] { return shift; };
  env.ctrlDown = [&] { return ctrl; };
  env.sendDialogOption = [&] { return option; };
  CSendData d(false, env);
  EXPECT_FALSE(d.GetNoShift());
  EXPECT_TRUE(d.IsSendDialogWanted());
  d.SetNotifyByEmail(true);
  d.AddEntry(u"u"_qs, kTargetZav, 0);
  shift = false;
  option = 1;
  d.Clear();
  EXPECT_TRUE(d.GetNoShift());
  EXPECT_TRUE(d.GetNotifyByEmail());
  EXPECT_EQ(d.GetEntryCount(kTargetZav, 0), 0);
  EXPECT_FALSE(d.IsSendDialogWanted());
  // Changing the key alone does nothing; CheckCtrlKey has to be called for the record to notice
  // it.
  ctrl = true;
  d.CheckCtrlKey();
  EXPECT_TRUE(d.IsSendDialogWanted()) << "Ctrl asks for the dialog the option turned off";
}

TEST(SendData, ReceiversOfSendButtons) {
  NevoReceiver r;
  r.m_strKey = u"kollege"_qs;
  r.m_strStation = u"ST1"_qs;
  r.m_strEMail = u"a@b.de"_qs;
  r.m_strZorbFolder = u"F9"_qs;
  r.m_strFullName = u"Extra"_qs;
  // With each flag set, one receiver feeds several lists. For target 3 the edition decides what is
  // entered: the key kollege in the standard edition, the folder F9 in Kiv. The alias, once set,
  // replaces the key as the shown name but not as the main recipient.
  r.m_bStation = r.m_bEMail = r.m_bUser = r.m_bZorb = 1;
  CSendData d;
  d.AddReceiver(r);
  d.AddReceiver(r);
  EXPECT_EQ(d.GetReceiverName(), u"kollege"_qs);
  EXPECT_EQ(d.GetEntries(kTargetZav, 0).size(), 2) << "receivers are appended unchecked";
  EXPECT_EQ(d.GetEntries(kTargetNevo, 0), (QStringList{u"ST1"_qs, u"ST1"_qs}));
  EXPECT_EQ(d.GetEntries(kTargetZorb, 0), (QStringList{u"kollege"_qs, u"kollege"_qs}));
  CSendData kiv(true);
  r.m_strAlias = u"Chef"_qs;
  kiv.AddReceiver(r);
  EXPECT_EQ(kiv.GetReceiverName(), u"Chef"_qs);
  EXPECT_EQ(kiv.GetEntries(kTargetZorb, 0), QStringList{u"F9"_qs});
  EXPECT_EQ(kiv.GetMainRecipient(), u"kollege"_qs);
  EXPECT_EQ(kiv.GetExtraText(), u"Extra"_qs);
}

// Whether a send may go at once, and who is responsible for an editorial
// send to users when nobody named one.
TEST(SendData, PrepareSendRecipients) {
  struct Case {
    const char* name;
    bool kiv;
    int target;
    bool dialogFlag, ctrlAllowed, ownChoice, folderTargets;
    QStringList zorbUsers;
    SendRecipients expected;
    QString responsible;
  };
  // Put in as the main recipient before each call. Where it is still there afterwards,
  // PrepareSendRecipients has left the responsible person alone; only red1 as the result shows
  // that the first editorial user was taken.
  const QString chosen = u"gewaehlt"_qs;
  const Case cases[] = {
      {"dialog asked for", false, kTargetZorb, true, true, false, false, {u"red1"_qs}, SendRecipients::DialogWanted, {}},
      {"dialog refused by the bar", false, kTargetZorb, true, false, false, false, {u"red1"_qs, u"red2"_qs},
       SendRecipients::Settled, u"red1"_qs},
      {"first editorial user", false, kTargetZorb, false, true, false, false, {u"red1"_qs, u"red2"_qs},
       SendRecipients::Settled, u"red1"_qs},
      {"no editorial user", false, kTargetZorb, false, true, false, false, {}, SendRecipients::Settled, chosen},
      {"user named one", false, kTargetZorb, false, true, true, false, {u"red1"_qs}, SendRecipients::Settled, chosen},
      {"Kiv edition", true, kTargetZorb, false, true, false, false, {u"F1"_qs}, SendRecipients::Settled, chosen},
      {"folder send", false, kTargetZorb, false, true, false, true, {u"red1"_qs}, SendRecipients::Settled, chosen},
      {"station send", false, kTargetNevo, false, true, false, false, {u"red1"_qs}, SendRecipients::Settled, chosen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The edition must be known at construction, since it decides where the entries below go: in
    // the Kiv row F1 lands among the folders, so there is no user to make responsible.
    CSendData d(c.kiv);
    d.m_nTarget = c.target;
    d.SetText(u"alter Text"_qs);
    d.SetSendDialog(c.dialogFlag);
    d.SetCtrlDialogAllowed(c.ctrlAllowed);
    d.SetMainRecipient(chosen);
    d.SetOwnChoice(c.ownChoice);
    for (const QString& user : c.zorbUsers) d.AddEntry(user, kTargetZorb, 0);
    // Each row holds a folder as well. In the folder send the flag makes target 3 read F7, and
    // neither F7 nor red1 may become the responsible person.
    d.AddZorbFolder(u"F7"_qs);
    d.SetZorbFolderTargets(c.folderTargets);
    EXPECT_EQ(PrepareSendRecipients(d), c.expected);
    // The old text is dropped only on the way to the dialog. A send that goes at once keeps its
    // text, including the row where the dialog was asked for but not allowed.
    if (c.expected == SendRecipients::DialogWanted) {
      EXPECT_EQ(d.GetText(), QString()) << "the dialog starts with an empty note";
      EXPECT_EQ(d.GetMainRecipient(), chosen) << "the dialog names the responsible person";
    } else {
      EXPECT_EQ(d.GetText(), u"alter Text"_qs);
      EXPECT_EQ(d.GetMainRecipient(), c.responsible);
    }
  }
  CSendData d;
  d.SetOwnChoice(true);
  d.Clear();
  EXPECT_FALSE(d.GetOwnChoice()) << "a new send starts without the last one's choice";
}

} // namespace
