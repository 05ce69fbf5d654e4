#pragma once
// The interfaces the middleware hands out, by name. An interface that is
// built gets its own header in this folder (IZavConnection.h, IZavUser.h, …);
// one that is not yet stays here, so that the interfaces already defined can
// name it. A topic that defines one replaces its line here by its header.

// Connection, user, services.
struct IZavAlarmChannel;
struct IZavStream;
struct IZavPersistStream;
struct IPictureDisp;

// Value lists: sources, topics, fields, search time.
struct IZavQuelle;
struct IZavThema;
struct IZavExpertenTyp;
struct IZavExpertValue;
struct IZavSuchzeit;
struct IZavTimeSlice;
struct IZavTopBegriff;
struct IZavQueryExpanded;
struct IZavDBEntry;

// Templates.
struct IZavSuchvorlage;
struct IZavSuchvorlageInfo;
struct IZavSuchvorlageAgentur;
struct IZavSuchvorlageCross;
struct IZavSuchvorlageTermin;
struct IZavSuchvorlageAblage;

// Search sessions and their searches, results and hits.
struct IZavRecherche;
struct IZavRechercheAgentur;
struct IZavRechercheTermin;
struct IZavRechercheCross;
struct IZavRechercheVD;
struct IZavRechercheVDBD;
struct IZavRechercheVDPEX;
struct IZavRechercheAblage;
struct IZavRechercheFieldGroups;
struct IZavRechercheNevo;
struct IZavSucheEvents;
struct IZavTreffer;

// Alarms, monitoring, folders and recipients.
struct IZavAlarmfilter;
struct IZavDigestfilter;

// Defined in their own headers here.
struct IZavNevoConnection;
struct IZavNevoProfile;
struct IZavNevoProfileList;
struct IZavNevoAutomaticFilter;
struct IZavNevoAutomaticFilterList;
struct IZavNevoStatusHistory;
struct IZavNevoStatusHistoryElement;
struct IZavUser;
struct IZavResources;
struct IZavRechercheAblage;
struct IZavNevoStation;
struct IZavZorbFolder;
struct IZavRecipientUser;
struct IZavHttpService;
struct IZavPicture;
struct IZavRechercheVD;
struct IZavRechercheVDBD;
struct IZavRechercheVDPEX;
struct IZavSucheVD;
struct IZavSucheVDPEX;
struct IZavTrefferVDTag;
struct IZavTrefferVDDok;
struct IZavTrefferVDPEX;
struct IZavDisplay;
struct IZavWatchThis;
struct IZavSuche;
struct IZavSucheSelection;
struct IZavTrefferLoadSink;
struct IZavDefinitionAlarm;
