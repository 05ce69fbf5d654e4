/*
 * Declares the abstract contract between the main program and the session object; it holds no code
 * or state. Calls go in through this interface, while errors, state changes and other notices come
 * back through IZavConnectionEvents, which a sink receives after AdviseConnectionEvents has
 * registered it here. Results leave through pointer parameters, and the HRESULT tells whether the
 * call itself worked. Connect yields the user object, the Create and Get members hand out search
 * sessions and other objects, and lists are read as a count followed by single entries by index.
 */
#pragma once
// IZavConnection: the interface through which the main program holds one
// user's session. Its members stand in the order of the type library (the
// order of the virtual table after IUnknown). Interfaces of objects that the
// connection hands out are declared by name in ZavnetForward.h until their
// own headers in this folder define them.
#include "middleware/interfaces/ZavnetForward.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/com/Com.h"
#include "platform/com/PictureInterfaces.h"

// Callers reach a member by its slot in the virtual table, so inserting, removing or reordering
// one shifts the slots after it, and a caller built against the former layout would then call the
// wrong method. There is no virtual destructor: holders end their use with Release, not delete.
struct IZavConnection : IUnknown {
  virtual HRESULT get_m_DoRPCTimestamping(LONG* pVal) = 0;
  virtual HRESULT put_m_DoRPCTimestamping(LONG newVal) = 0;
  virtual HRESULT get_m_Canceled(LONG* pVal) = 0;
  virtual HRESULT put_m_Canceled(LONG newVal) = 0;
  virtual HRESULT get_m_Complete(LONG* pVal) = 0;
  // Gives two results at once, the text and its level. The text is a BSTR which by COM rules
  // belongs to the caller, who frees it with SysFreeString; the same holds for the other BSTR
  // results below.
  virtual HRESULT get_m_Error(BSTR* errorString, ErrorLevel* pVal) = 0;
  virtual HRESULT get_m_State(ConnectionState* pVal) = 0;
  virtual HRESULT get_m_MaxTrefferAutoClustering(ULONG* pVal) = 0;
  virtual HRESULT get_m_AblageDayCount(LONG* pVal) = 0;
  virtual HRESULT get_m_PexEinsendenUrl(BSTR* pVal) = 0;
  virtual HRESULT get_m_FeedbackUrl(BSTR* pVal) = 0;
  virtual HRESULT get_m_DigestAvailable(LONG* pVal) = 0;
  // Has two separate outcomes: the HRESULT for the call and the ErrorLevel in retVal for the
  // sign-in, so a caller has to look at both. The update answer comes back in doUpdate and
  // updateUrl, and MakeUpdate takes such an address as its own parameter. The user object comes
  // with a reference that the caller releases.
  virtual HRESULT Connect(BSTR userName, BSTR passwortAccessToken, BSTR clientInfo, LONG disableUpdate,
                          LONG wantAlarm, BSTR clientVersion, BSTR clientLanguage, LONG* doUpdate, BSTR* updateUrl,
                          IZavUser** user, ErrorLevel* retVal) = 0;
  virtual HRESULT DisConnect(ErrorLevel* retVal) = 0;
  virtual HRESULT MakeUpdate(BSTR updateUrl, ErrorLevel* pVal) = 0;
  virtual HRESULT ChangePassword(BSTR newPwd, ErrorLevel* pVal) = 0;
  virtual HRESULT get_m_AlarmChannel(IZavAlarmChannel** alarmChannel) = 0;
  // Not to be confused with the event of the same name in IZavConnectionEvents, which carries a
  // ConnectionTyp and goes from the connection to its sinks.
  virtual HRESULT Repair(BSTR versionStr, LONG* pVal) = 0;
  virtual HRESULT TriggerRepair() = 0;
  virtual HRESULT CreateNevoConnection(BSTR benutzername, BSTR clientVersion, LONG loadZavBenutzerTasks,
                                       IZavNevoConnection** nevoConnection) = 0;
  // Takes no argument, so a caller cannot name which connection made by CreateNevoConnection is
  // meant.
  virtual HRESULT DetachNevoConnection() = 0;
  // The permission values from here to get_m_LyrPlanErlaubt have no put member: the program can
  // read them but not change them through this interface.
  virtual HRESULT get_m_AgenturenErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_ZeitungenErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_FirmenErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_TermineErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_AblagenErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_ReceiveNevoAblagenErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_SendNevoAblagenErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_FieldGroupsErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_SMSErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_EmailErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_EmailVolltextErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_ExternSearchErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_NevoProfileErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_NevoErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_NewsCardsErlaubt(LONG* val) = 0;
  virtual HRESULT get_m_LyrPlanErlaubt(LONG* val) = 0;
  virtual HRESULT CalculateFields(IZavThema* quellen, BSTR fieldGroupName, IZavExpertenTyp** fields) = 0;
  // Each kind of search has its own create member and its own result interface, so the caller
  // needs no QueryInterface to reach the members of that kind. The VDBD and VDPEX searches are the
  // ones created without a kostenstelle.
  virtual HRESULT CreateRechercheAgentur(BSTR kostenstelle, IZavRechercheAgentur** rech) = 0;
  virtual HRESULT CreateRechercheTermin(BSTR kostenstelle, IZavRechercheTermin** rech) = 0;
  virtual HRESULT CreateRechercheCross(BSTR kostenstelle, IZavRechercheCross** rech) = 0;
  virtual HRESULT CreateRechercheVDBD(IZavRechercheVDBD** rech) = 0;
  virtual HRESULT CreateRechercheVDPEX(IZavRechercheVDPEX** rech) = 0;
  // Besides the session it returns a count and a note, so a successful call can leave the caller
  // with both a BSTR to free and an interface to release.
  virtual HRESULT CreateRechercheAblage(BSTR ablageName, BSTR kostenstelle, LONG* anzahlNichtBerechtigt, BSTR* note,
                                        IZavRechercheAblage** rech) = 0;
  virtual HRESULT CreateRechercheFieldGroups(BSTR kostenstelle, IZavRechercheFieldGroups** rech) = 0;
  virtual HRESULT DeleteAblage(BSTR ablageName) = 0;
  virtual HRESULT RenameAblage(BSTR oldAblageName, BSTR newAblageName) = 0;
  // Count and entry are two separate calls, here and in the other lists below. A count read
  // earlier may no longer fit if the list changes in between, so the HRESULT of the indexed call
  // needs checking too.
  virtual HRESULT get_m_NrOfRechercheNevo(LONG* count) = 0;
  virtual HRESULT get_m_RechercheNevo(LONG index, IZavRechercheNevo** rech) = 0;
  virtual HRESULT get_m_SucheAlarm(IZavSuche** suche) = 0;
  // The result derives from IZavRecherche, so it can also be passed where that base is expected.
  virtual HRESULT CreateDefinitionAlarm(IZavDefinitionAlarm** definition) = 0;
  virtual HRESULT SendBestellung(BSTR text, LONG* success) = 0;
  virtual HRESULT get_m_BannerPicture(LONG kundenNummer, IZavPicture** pic) = 0;
  virtual HRESULT get_m_BannerText(BSTR* pVal) = 0;
  virtual HRESULT get_m_BannerUrl(BSTR* pVal) = 0;
  // Returns no banner data itself; picture, text and address have their own getters above, and the
  // sinks have a BannerUpdated event.
  virtual HRESULT FetchBannerData(BSTR userName) = 0;
  virtual HRESULT EmptyCache(LONG* success) = 0;
  virtual HRESULT get_m_Emailaddress(BSTR* pVal) = 0;
  // By COM rules a BSTR passed in stays the caller's, who frees it after the call; an
  // implementation that keeps the text needs its own copy.
  virtual HRESULT put_m_Emailaddress(BSTR newVal) = 0;
  virtual HRESULT get_m_PSSpecialChars(LONG* pVal) = 0;
  virtual HRESULT put_m_PSSpecialChars(LONG newVal) = 0;
  virtual HRESULT get_m_UserShortcut(BSTR* pVal) = 0;
  virtual HRESULT put_m_UserShortcut(BSTR newVal) = 0;
  virtual HRESULT get_m_LastUsername(BSTR* pVal) = 0;
  virtual HRESULT put_m_LastUsername(BSTR newVal) = 0;
  virtual HRESULT get_m_ClientLanguage(BSTR* pVal) = 0;
  virtual HRESULT put_m_ClientLanguage(BSTR newVal) = 0;
  virtual HRESULT get_m_NrOfKostenstellen(LONG* kostenstellen) = 0;
  virtual HRESULT get_m_Kostenstelle(LONG index, BSTR* kostenstelle) = 0;
  virtual HRESULT AddKostenstelle(BSTR name, ErrorLevel* retVal) = 0;
  // Deletes by index although AddKostenstelle adds by name. Look the index up again after a change
  // to the list, since an index noted before may then stand for another entry.
  virtual HRESULT DeleteKostenstelle(LONG index, ErrorLevel* retVal) = 0;
  virtual HRESULT get_m_NrOfGroups(LONG* groupCount) = 0;
  virtual HRESULT get_m_Group(LONG index, BSTR* group) = 0;
  virtual HRESULT get_m_ActiveGroup(BSTR* group) = 0;
  // Takes the name, as get_m_Group delivers it, and not the index.
  virtual HRESULT SetGroup(BSTR name) = 0;
  virtual HRESULT GetResources(IZavResources** resources) = 0;
  virtual HRESULT GetHttpService(IZavHttpService** httpService) = 0;
  virtual HRESULT DumpMemoryLogFile(BSTR destFilePath, LONG* success) = 0;
  virtual HRESULT get_m_IDLVersion(BSTR* pVal) = 0;
  // lock: a PollerMessagesLock value; S_OK once the lock is taken or given back, a failure otherwise.
  virtual HRESULT PollerMessagesUnLock(LONG lock) = 0;
  virtual HRESULT PollerUnLock(LONG lock) = 0;
  virtual HRESULT PollerUnLockGUI(LONG lock) = 0;
  virtual HRESULT CancelRecherche(IZavRecherche* recherche) = 0;
  // For the five kinds of search from here to GetRechercheFieldGroups this interface has no count
  // member, unlike the Nevo searches with get_m_NrOfRechercheNevo.
  virtual HRESULT GetRechercheAgentur(LONG index, IZavRechercheAgentur** rech) = 0;
  virtual HRESULT GetRechercheTermin(LONG index, IZavRechercheTermin** rech) = 0;
  virtual HRESULT GetRechercheCross(LONG index, IZavRechercheCross** rech) = 0;
  virtual HRESULT GetRechercheAblage(LONG index, IZavRechercheAblage** rech) = 0;
  virtual HRESULT GetRechercheFieldGroups(LONG index, IZavRechercheFieldGroups** rech) = 0;
  virtual HRESULT SameIpLastLogin(LONG* success) = 0;
  virtual HRESULT get_m_NrOfAblageNamen(LONG* anzahl) = 0;
  // Folders have no id here: the name is the key which CreateRechercheAblage, RenameAblage,
  // DeleteAblage and SendAblage take.
  virtual HRESULT get_m_AblageNamen(LONG index, BSTR* val) = 0;
  virtual HRESULT SendAblage(BSTR ablageName, BSTR receiverUserName, BSTR note, LONG sendInfoMail) = 0;
  // S_FALSE: the server refused (the check has told why), no folder came.
  virtual HRESULT ApproveAblage(LONG approve, BSTR ablageName, BSTR newAblageName) = 0;
  virtual HRESULT PrepareTopBegriffe(BSTR userName, LONG* anzahl) = 0;
  // Use the same tbTyp for the count and for get_m_TopBegriffe, as the index counts within one
  // type.
  virtual HRESULT get_m_NrOfTopBegriffe(TopBegriffeTyp tbTyp, LONG* anzahl) = 0;
  virtual HRESULT get_m_TopBegriffe(TopBegriffeTyp tbTyp, LONG index, IZavTopBegriff** val) = 0;
  virtual HRESULT get_m_NrOfExternProviders(LONG* anzahl) = 0;
  virtual HRESULT get_m_ExternProvider(LONG index, IZavQuelle** val) = 0;
  virtual HRESULT GetPollerTimeIntervall(PollingEventType eventType, LONG* val) = 0;
  virtual HRESULT GetKundenNummer(LONG* val) = 0;
  virtual HRESULT get_m_GeoCodingActive(LONG* pVal) = 0;
  virtual HRESULT GetOption(BSTR sectionName, BSTR key, BSTR* value) = 0;
  virtual HRESULT SetOption(BSTR sectionName, BSTR key, BSTR value) = 0;
  virtual HRESULT DeleteOption(BSTR sectionName, BSTR key) = 0;
  virtual HRESULT GetOptions(BSTR sectionName, LONG* count) = 0;
  // Has no section parameter, unlike GetOption, so a key alone does not say which section is
  // meant; GetOptions is the call that names one.
  virtual HRESULT GetOptionsValue(BSTR key, BSTR* value) = 0;
  virtual HRESULT get_m_NrOfNevoStations(LONG* anzahl) = 0;
  virtual HRESULT get_m_NevoStation(LONG index, IZavNevoStation** val) = 0;
  virtual HRESULT get_m_NrOfRecipientUsers(LONG* anzahl) = 0;
  virtual HRESULT get_m_RecipientUser(LONG index, IZavRecipientUser** val) = 0;
  virtual HRESULT GetRecipientUser(BSTR benutzername, IZavRecipientUser** val) = 0;
  // Takes and returns several names in one text. GetRecipientUserNames goes the opposite way, from
  // display names to user names.
  virtual HRESULT GetRecipientUserDisplayNames(BSTR benutzerNames, BSTR* val) = 0;
  virtual HRESULT GetRecipientUserDisplayNamesByKuerzel(BSTR benutzerKuerzels, BSTR* val) = 0;
  virtual HRESULT GetRecipientUserNames(BSTR benutzerDisplayNames, BSTR* val) = 0;
  virtual HRESULT AddRecipientUserEMail(BSTR emailAddress) = 0;
  virtual HRESULT get_m_RecipientEditorTyp(RecipientEditorTyp* val) = 0;
  virtual HRESULT get_m_QueryExpand(BSTR query, IZavQueryExpanded** val) = 0;
  // The day count is unsigned 16-bit: a caller's -1 would arrive as 65535.
  virtual HRESULT Cleanup(USHORT countDays) = 0;
  virtual HRESULT get_m_NrOfPdfQuality(LONG* anzahl) = 0;
  // Reads one entry of the list of qualities, with a key and a value to free, whereas
  // get_m_PdfQualityValue below reads the single setting that its put member changes.
  virtual HRESULT getPdfQualityValue(LONG index, BSTR* key, BSTR* value) = 0;
  virtual HRESULT get_m_PdfQualityValue(BSTR* val) = 0;
  virtual HRESULT put_m_PdfQualityValue(BSTR newVal) = 0;
  virtual HRESULT get_m_PrintTemplate(BSTR* val) = 0;
  virtual HRESULT SaveZavHtmlBanner(BSTR strPath) = 0;
  virtual HRESULT GetZavStartUrl(BSTR userName, LONG kundenNummer, BSTR clientVersion, BSTR clientLanguage,
                                 BSTR* url) = 0;
  virtual HRESULT GetFullUsername(BSTR strUsername, BSTR* pstrPrefixUsername) = 0;
  virtual HRESULT get_m_FilenameCSSMeldungsHTML(BSTR* pVal) = 0;
  virtual HRESULT get_m_HTMLTemplateMeldungsHTML(BSTR* pVal) = 0;
  virtual HRESULT get_m_HTMLTemplateMeldungsHTMLSave(BSTR* pVal) = 0;
  virtual HRESULT GetURLTicket(BSTR* ticket) = 0;
  virtual HRESULT get_m_NrOfToolbarEntries(LONG* pVal) = 0;
  virtual HRESULT get_m_ToolbarEntry(LONG index, BSTR* pVal) = 0;
  // OLE_HANDLE is 32 bits wide even in 64-bit Windows programs, so it has to be widened back to a
  // native handle and not reinterpreted through a pointer.
  virtual HRESULT GetImage(BSTR name, OLE_HANDLE* handle) = 0;
  // Beyond the type library: ends the search that runs in that server session
  // (a CSearchRun's), where CancelRecherche can only guess among the searches
  // of a shared session. 0 names none: nothing is sent.
  virtual HRESULT CancelServerRecherche(USHORT rechercheId) = 0;
};
// Ties the id to the type so that iid_of can find it. COM treats a published id as a fixed layout.
ZAV_DECLARE_INTERFACE_ID(IZavConnection, u"{4B5E1D0A-7C2F-4A8E-9B31-6D0F2E8C5A17}");
