#pragma once
// How a cross-product template's e-mail goes out: at once per hit
// ("Sofort", only when every source is an agency and e-mail alarms are
// permitted) or collected in a digest on a schedule ("Gesammelt"), with the
// digest's options (mail without hits, format, full text). Switching to
// collected gives the template a digest filter with its defaults; saving
// with immediately removes it.
#ifndef Q_MOC_RUN // C++20 that moc cannot read; moc needs nothing of it
#include "middleware/interfaces/IZavSuchvorlage.h"
#endif

#include <QWidget>

class CSvDigestSettingsControl;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

class CDlgSVDigestControl : public QWidget {
  Q_OBJECT
 public:
  CDlgSVDigestControl(bool digestMode, bool volltextAllowed, QWidget* parent);

  bool IsVolltextAllowed() const { return m_volltextAllowed; }
  bool GetEmailVolltext() const;
  bool IsSofort() const { return m_zustellung == 0; }
  int Zustellung() const { return m_zustellung; }
  void SetSuchvorlage(IZavSuchvorlage* suchvorlage);
  void FillFromSuchvorlage(IZavSuchvorlage* suchvorlage);
  void LoadDigestfilter(IZavDigestfilter* filter);
  void OnEmailChanged(bool checked);
  bool CheckDigestSettings();
  // Writes (collected) or removes (immediately) the template's digest filter.
  bool SaveDigestfilter(const QString& address);
  void EnableDigestSettings(bool on);
  void UpdateVolltextCheck();

  CSvDigestSettingsControl& Settings() { return *m_settings; }
  QRadioButton* SofortButton() const { return m_sofort; }
  QRadioButton* GesammeltButton() const { return m_gesammelt; }
  QComboBox* FormatList() const { return m_format; }
  QCheckBox* NoTrefferBox() const { return m_noTreffer; }
  QCheckBox* VolltextBox() const { return m_volltext; }

 private:
  void SetZustellung(int zustellung);
  void OnSofort();
  void OnGesammelt();
  void EnsureDigestfilter();

  CComPtr<IZavSuchvorlage> m_suchvorlage;
  bool m_digestMode;
  bool m_volltextAllowed;
  bool m_onlyAgencies = true;
  int m_zustellung = 1;
  QRadioButton* m_sofort;
  QRadioButton* m_gesammelt;
  QCheckBox* m_volltext;
  CSvDigestSettingsControl* m_settings;
  QCheckBox* m_noTreffer;
  QLabel* m_formatLabel;
  QComboBox* m_format;
};
