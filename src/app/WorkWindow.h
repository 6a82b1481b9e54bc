#pragma once
// The base of every work window: a top-level window that frees itself on close, one activation rule,
// centring below the main strip on first show, fitting the screen area below the strip (shrunk, its
// contents scrolled where they need more room), its size and place remembered between runs, and act(),
// which runs a handler's work and shows its failure.
//
// A window builds its widgets in small steps called from its constructor (build..., then wire()), and
// overrides the hooks it needs:
//   FormShow()      every time the window is shown
//   FormActivate()  on the first activation and whenever the user comes back to it from another window
//                   of the program (not when a dialog or message box of its own closes)
//   FormClose()     when it is asked to close; return false to keep it open
//
// A window is never freed while a command of its own runs (see Command): a close asked for meanwhile,
// once FormClose has agreed, takes effect when the command has returned, and an activation that comes
// meanwhile (delivered by the loop of a message box the command shows) is handled then, unless the
// window has closed.
#include <QList>
#include <QRect>
#include <QString>
#include <QPointer>
#include <QWidget>
#include <functional>

class BatchRun;
class QScrollArea;

class WorkWindow : public QWidget {
  Q_OBJECT
 public:
  explicit WorkWindow(QWidget* parent = nullptr);
  ~WorkWindow() override;

  // A command of the window's own runs while one lives. Every event delivered to the window, or to a
  // widget or object inside it (its children and theirs), counts as one; work that runs otherwise (a popup
  // filled by the window that opens it, a handler called directly) holds one of these. So an object that
  // drives the window's handlers from the event loop (a fetch job, a timer, a watcher) is made a child of
  // the window: one without a parent runs them uncounted, and the window may be freed under them.
  class Command {
   public:
    explicit Command(WorkWindow* window);
    ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

   private:
    QPointer<WorkWindow> window_;
  };
  bool commandRunning() const { return commands_ > 0; }
  // Work of the window's own runs: a command, or a batch (also one whose handler was called directly).
  bool working() const { return commands_ > 0 || batch_ != nullptr; }
  // A close has been agreed to: it went through, or waits for the running command.
  bool closing() const { return state_ != State::Open; }
  // The same, or the window goes once its work has stopped: the running batch was asked to stop, or the
  // window's own long work agreed to close the window when it stops (closesWhenWorkStops).
  bool closeAgreed() const;

  // What the clerk typed into the window and has not stored, in one line for the question asked before the
  // program ends ("상품상세정보 idx 3 「구름빵」: 재고수량 「7」"); empty when nothing.
  virtual QString unsavedEntries() const { return {}; }
  // Every work window of the program, shown or hidden.
  static QList<WorkWindow*> all();
  // Runs `then` from the event loop once no work window has work running (at once, posted, when none has
  // now); never once context has gone.
  static void whenIdle(QObject* context, std::function<void()> then);

  // Runs work. When it throws, the failure is shown through Dialogs, with the error icon: failText with
  // "%1" replaced by the error's text (the error alone when failText is empty, or when the outcome is
  // unknown) and false returned. When it returns,
  // okText (if any) is shown and true returned.
  bool act(const std::function<void()>& work, const QString& okText = {}, const QString& failText = {});
  // Runs work. When it throws, the failure is shown as an error that escaped the handler would be (the
  // application's error report, ShowUnhandledError) and false returned.
  bool actReported(const std::function<void()>& work);

  // The strip whose bottom edge work windows open below (the main form sets it).
  static void setMainStrip(QWidget* strip);
  // Centres w on its screen in the area below the main strip.
  static void centreBelowStrip(QWidget* w);
  // The part of w's screen that work windows may take: the available area below the main strip.
  static QRect workArea(const QWidget* w);
  // Shrinks w (frame included) into the work area and moves it inside; a window whose contents need
  // more room than that gets scroll bars.
  void fitToWorkArea();
  // The remembered places: a file beside the settings file ("windows.ini"). A window class takes its
  // remembered place only the first time it opens in a run; later openings follow their command.
  static QString placesFile();
  // Forgets which classes opened in this run (as a new run would).
  static void forgetOpenedThisRun();
  // A command that opens the class at a size of its own (a "작은 창") keeps a place of its own, under
  // this name beside the class's; set before the window shows.
  void setPlaceVariant(const QString& variant);

 protected:
  virtual void FormShow() {}
  virtual void FormActivate() {}
  virtual bool FormClose() { return true; }
  // Long work of the window's own (not a BatchRun) runs, and FormClose refused the close only until it has
  // stopped: the window then closes itself.
  virtual bool closesWhenWorkStops() const { return false; }

  // Hidden instead of freed on close (the window keeps its lists for the next opening).
  void setHideOnClose(bool hide);

  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  // While a batch runs on the window, a close stops the batch after its current row and the window
  // closes once the batch has ended.
  void closeEvent(QCloseEvent* e) override;

 private:
  friend struct WorkWindowDelivery;
  // The last running command has returned: a close agreed to meanwhile takes effect, else an activation
  // that came meanwhile is handled.
  void commandEnded();
  // Work of a window has ended: what waits for every window's work may run.
  static void workEnded();
  void activated();
  void wrapInScrollArea();
  bool restorePlace();
  void rememberPlace() const;
  QScrollArea* scroll_ = nullptr;
  friend class BatchRun;
  BatchRun* batch_ = nullptr;
  bool centred_ = false;
  bool activatedOnce_ = false;
  bool leftForOtherWindow_ = false;
  QString placeVariant_;
  enum class State { Open, CloseWaits, Closed };
  State state_ = State::Open;
  int commands_ = 0;
  bool activationWaits_ = false;
};
