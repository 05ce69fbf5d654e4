#pragma once
// The application's settings store and trace behind the small service
// interfaces through which the frame framework and the control library read
// their options (installed at start-up, removed when the application goes).
#include "Controls/ControlServices.h"
#include "FrameManager/FrameServices.h"

class CParameterStore;

class CAppFrameServices : public CDefaultFrameServices {
 public:
  CAppFrameServices(CParameterStore& store, QString edition) : m_store(store), m_edition(std::move(edition)) {}
  COLORREF GetColor(int colourId) override;
  bool GetBool(int optionId) override;
  void PutBool(int optionId, bool value) override;
  QString GetEdition() override { return m_edition; }
  void WriteTraceLog(const QString& text, int category) override;

 private:
  CParameterStore& m_store;
  QString m_edition;
};

class CAppControlServices : public IControlServices {
 public:
  explicit CAppControlServices(CParameterStore& store) : m_store(store) {}
  DWORD GetDWORD(int optionId) override;
  void PutDWORD(int optionId, DWORD value) override;
  QString GetString(int optionId) override;
  void PutString(int optionId, const QString& value) override;
  long GetProfileLong(const QString& section, const QString& key, long defaultValue) override;

 private:
  CParameterStore& m_store;
};
